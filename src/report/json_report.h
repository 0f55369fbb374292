// The report of a run as one JSON object: the files, the marker colour, the
// rows and every glyph with the code list line that gave its code, and the
// run's warnings, for scripts that check a conversion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"
#include "codepage/code_page.h"
#include "metrics/font_metrics.h"
#include "report/warning.h"

namespace torlin {

struct JsonReportInput {
  const std::string& pictureName;
  const std::string& codeListName;
  const std::string& outputName;
  const CodeListFile& codeList;
  const Capture& capture;  // after every row has been scanned
  const std::vector<Warning>& warnings;
  bool fontWritten;  // false: nothing was captured, so no font was written
  // What a code means for its "character": without one, printable ASCII alone.
  const CodePage* codePage = nullptr;
  // The line of the stop that ended the capture early; empty: it ran to its end.
  std::string_view stopLine = {};
  // The font's metrics as the capture and the code list's directives say
  // them; null when the capture stopped, and then the report has none.
  const FontMetrics* metrics = nullptr;
};

// The object as text, indented, ending in a line end. Names that are not
// UTF-8 keep their valid characters; the rest become U+FFFD.
std::string JsonReport(const JsonReportInput& input);

}  // namespace torlin
