// The picture formats table: a file's first bytes pick its loader, and a file
// no row recognises is refused with what it is where its bytes tell.
#include "picture/picture_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "picture/picture_status.h"
#include "support/png_writer.h"
#include "support/scratch.h"

namespace torlin {
namespace {

using namespace std::string_view_literals;

TEST(PictureFormats, TheFirstBytesPickTheLoader) {
  const struct {
    std::string start;
    std::string_view format;
  } cases[] = {
      {"GIF89a", "GIF"},
      {"GIF87a", "GIF"},
      {"\x89PNG\r\n\x1A\n", "PNG"},
      {"\x89PNG\r\n", ""},  // cut inside the signature
      {"GI", ""},           // too short for any magic
      {"", ""},             // nothing could be read
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> start(c.start.begin(), c.start.end());
    const PictureFormat* format = PictureFormatOf(start);
    EXPECT_EQ(format != nullptr ? format->name : "", c.format) << c.start;
  }
  EXPECT_EQ(PictureFormats().front().name, "GIF");
}

// The completion offers for the picture each extension of each row, as the
// name rule gives it and in lower case, in the order of the rows.
TEST(PictureFormats, TheCompletionOffersEveryRowsExtensions) {
  const std::string completion =
      testing::ReadText(std::filesystem::path(TORLIN_SOURCE_DIR) / "data/completions/torlin");
  const std::string_view branch = "0) extensions=(";
  const std::size_t at = completion.find(branch);
  ASSERT_NE(at, std::string::npos) << "no branch for the picture";
  const std::size_t open = at + branch.size();
  std::istringstream list(completion.substr(open, completion.find(')', open) - open));
  std::vector<std::string> offered;
  for (std::string word; list >> word;) {
    offered.push_back(word);
  }
  std::vector<std::string> expected;
  for (const PictureFormat& format : PictureFormats()) {
    for (const std::string_view extension : format.extensions) {
      ASSERT_TRUE(extension.starts_with('.')) << extension;
      std::string word(extension.substr(1));
      expected.push_back(word);
      std::transform(word.begin(), word.end(), word.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      expected.push_back(word);
    }
  }
  EXPECT_EQ(offered, expected);
}

using Bytes = std::vector<std::uint8_t>;

// A 12 x 6 palette file as an editor saves one: gAMA, sRGB, pHYs, tEXt, tRNS.
testing::PngFixture IndexedFixture() {
  testing::PngFixture fixture;
  fixture.width = 12;
  fixture.height = 6;
  fixture.palette = Bytes(3 * 8, 128);
  fixture.alpha = {255, 255, 0};
  fixture.ancillary = true;
  for (std::uint16_t i = 0; i < 72; ++i) {
    fixture.samples.push_back(i % 8);
  }
  return fixture;
}

struct Refusal {
  std::string name;
  Bytes file;
  std::vector<std::string> lines;  // the stop line and its details
};

void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

// Loads the file as the run loads FONT.PNG (or as), in a directory of its
// own whose path goes into name.
PictureReport LoadAsFontPng(const Bytes& file, std::string& name,
                            const std::string& as = "FONT.PNG") {
  testing::ScratchDirectory dir;
  name = (dir.Path() / as).string();
  testing::WriteText(name, std::string(file.begin(), file.end()));
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
  Palette palette{};
  return LoadPicture(name, picture, palette, heap);
}

// The stop line and its details when the run loads the file as FONT.PNG
// (or as); empty when it loads.
std::vector<std::string> LoadLines(const Bytes& file, const std::string& as = "FONT.PNG") {
  std::string name;
  try {
    LoadAsFontPng(file, name, as);
  } catch (const Stop& stop) {
    std::vector<std::string> lines{stop.Line()};
    for (std::string line : stop.DetailLines()) {
      for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name)) {
        line.replace(at, name.size(), as);
      }
      lines.push_back(line);
    }
    return lines;
  }
  return {};
}

testing::PngFixture Samples(int colourType, int bitDepth) {
  testing::PngFixture fixture;
  fixture.width = 5;
  fixture.height = 4;
  fixture.colourType = colourType;
  fixture.bitDepth = bitDepth;
  fixture.samples.assign(20U * static_cast<std::size_t>(testing::Channels(colourType)), 3);
  return fixture;
}

const std::string kHint =
    ", not indexed: save it with indexed colours, 8 bits or fewer (Aseprite: Sprite > Color Mode > "
    "Indexed; GIMP: Image > Mode > Indexed; ImageMagick: PNG8:FONT.PNG)";

// A damaged copy of the good file: byte at of the chunk of type, changed.
Bytes Damaged(const std::string& type, std::size_t at, bool fixCrc) {
  Bytes file = testing::WritePng(IndexedFixture());
  for (const auto& chunk : testing::PngChunks(file)) {
    if (chunk.type == type) {
      file[chunk.offset + 8 + at] ^= 0x5A;
      if (fixCrc) {
        testing::FixChunkCrc(file, chunk);
      }
      break;
    }
  }
  return file;
}

Bytes WithChunkMoved(const std::string& type, const std::string& before) {
  const Bytes good = testing::WritePng(IndexedFixture());
  Bytes moved;
  Bytes taken;
  const auto chunks = testing::PngChunks(good);
  for (const auto& chunk : chunks) {
    if (chunk.type == type) {
      taken.assign(good.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
                   good.begin() + static_cast<std::ptrdiff_t>(chunk.offset + 12 + chunk.length));
    }
  }
  moved.assign(good.begin(), good.begin() + 8);
  for (const auto& chunk : chunks) {
    const auto from = good.begin() + static_cast<std::ptrdiff_t>(chunk.offset);
    if (chunk.type == before) {
      moved.insert(moved.end(), taken.begin(), taken.end());
    }
    if (chunk.type != type) {
      moved.insert(moved.end(), from, from + static_cast<std::ptrdiff_t>(12 + chunk.length));
    }
  }
  return moved;
}

Bytes WithoutChunk(const std::string& type) {
  const Bytes good = testing::WritePng(IndexedFixture());
  Bytes file(good.begin(), good.begin() + 8);
  for (const auto& chunk : testing::PngChunks(good)) {
    const auto from = good.begin() + static_cast<std::ptrdiff_t>(chunk.offset);
    if (chunk.type != type) {
      file.insert(file.end(), from, from + static_cast<std::ptrdiff_t>(12 + chunk.length));
    }
  }
  return file;
}

class PngRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PngRefusals, SayWhatTheFileIsAndWhatToDo) {
  EXPECT_EQ(LoadLines(GetParam().file), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngRefusals,
    ::testing::Values(
        Refusal{"rgb",
                testing::WritePng(Samples(2, 8)),
                {"Error while reading file #1", "torlin: FONT.PNG is an RGB PNG" + kHint}},
        Refusal{"rgba",
                testing::WritePng(Samples(6, 8)),
                {"Error while reading file #1", "torlin: FONT.PNG is an RGBA PNG" + kHint}},
        Refusal{"grey_alpha",
                testing::WritePng(Samples(4, 8)),
                {"Error while reading file #1",
                 "torlin: FONT.PNG is a greyscale PNG with alpha" + kHint}},
        Refusal{
            "grey_16bit",
            testing::WritePng(Samples(0, 16)),
            {"Error while reading file #1", "torlin: FONT.PNG is a 16-bit greyscale PNG" + kHint}},
        Refusal{"rgba_16bit",
                testing::WritePng(Samples(6, 16)),
                {"Error while reading file #1", "torlin: FONT.PNG is a 16-bit RGBA PNG" + kHint}},
        Refusal{"bad_crc_ihdr",
                Damaged("IHDR", 2, false),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: its IHDR chunk is damaged (its CRC does not match)"}},
        Refusal{"bad_crc_text",
                Damaged("tEXt", 1, false),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: its tEXt chunk is damaged (its CRC does not match)"}},
        Refusal{"bad_crc_idat",
                Damaged("IDAT", 5, false),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: its IDAT chunk is damaged (its CRC does not match)"}},
        Refusal{"zlib_flipped",
                Damaged("IDAT", 5, true),
                {"Error while reading file #3", "torlin: FONT.PNG: the image data is corrupt"}},
        Refusal{"zlib_header_flipped",
                Damaged("IDAT", 0, true),
                {"Error while reading file #3", "torlin: FONT.PNG: the image data is corrupt"}},
        Refusal{"no_idat",
                WithoutChunk("IDAT"),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: it has no IDAT chunk, so no image data"}},
        Refusal{"no_plte",
                WithoutChunk("PLTE"),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: its image data comes before any PLTE chunk"}},
        Refusal{
            "no_ihdr",
            WithoutChunk("IHDR"),
            {"Error while reading file #3", "torlin: FONT.PNG: its first chunk is gAMA, not IHDR"}},
        Refusal{"plte_after_idat",
                WithChunkMoved("PLTE", "IEND"),
                {"Error while reading file #3",
                 "torlin: FONT.PNG: its image data comes before any PLTE chunk"}},
        Refusal{"text_between_idat", WithChunkMoved("tEXt", "IEND"), {}},
        Refusal{"no_iend",
                WithoutChunk("IEND"),
                {"Error while reading file #2",
                 "torlin: FONT.PNG: the file ends before its IEND chunk"}},
        Refusal{"cut_in_idat",
                [] {
                  Bytes file = testing::WritePng(IndexedFixture());
                  file.resize(file.size() - 30);
                  return file;
                }(),
                {"Error while reading file #2",
                 "torlin: FONT.PNG: the file ends inside its IDAT chunk"}},
        Refusal{"too_wide",
                [] {
                  testing::PngFixture fixture = Samples(3, 1);
                  fixture.width = 1025;
                  fixture.palette = Bytes(6, 0);
                  fixture.samples.assign(1025U * 4U, 1);
                  return testing::WritePng(fixture);
                }(),
                {"Error while reading file #5",
                 "torlin: FONT.PNG: the picture is wider or higher than 1024 pixels"}},
        Refusal{"too_high_rgb_is_rgb",
                [] {
                  testing::PngFixture fixture = Samples(2, 8);
                  fixture.height = 2000;
                  fixture.samples.assign(5U * 2000U * 3U, 1);
                  return testing::WritePng(fixture);
                }(),
                {"Error while reading file #1", "torlin: FONT.PNG is an RGB PNG" + kHint}}),
    [](const auto& test) { return test.param.name; });

// Cut at every chunk boundary and in the middle of every chunk: number 2,
// the chunk named where the cut falls inside one.
TEST(PngRefusals, EveryCutIsTheFileEndingEarly) {
  const Bytes good = testing::WritePng(IndexedFixture());
  for (const auto& chunk : testing::PngChunks(good)) {
    for (const std::size_t cut : {chunk.offset, chunk.offset + 8 + chunk.length / 2}) {
      const Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
      const std::string detail = cut == chunk.offset
                                     ? "the file ends before its IEND chunk"
                                     : "the file ends inside its " + chunk.type + " chunk";
      EXPECT_EQ(LoadLines(file), (std::vector<std::string>{"Error while reading file #2",
                                                           "torlin: FONT.PNG: " + detail}))
          << chunk.type << " cut at " << cut;
    }
  }
}

TEST(PngRefusals, AGoodFileLoadsWithItsPalette) {
  EXPECT_TRUE(LoadLines(testing::WritePng(IndexedFixture())).empty());
}

Bytes BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// A file that no reader takes is number 1, whatever it is named: its line
// names what it is where its first bytes tell (as files of those formats
// start), and says only that it is no GIF or PNG where they do not; a file
// too short to tell is a GIF cut short.
TEST(PictureFormats, AFileOfNoReaderSaysWhatItIs) {
  const std::string_view kSave = ", not a GIF or PNG: save it as an indexed PNG or a GIF";
  const struct {
    std::string_view what;
    std::string_view start;
  } others[] = {
      {"a JPEG picture", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv},
      {"a JPEG picture",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Exif\0\0"sv},
      {"a WebP picture", "RIFF\x24\x10\0\0WEBPVP8L"sv},
      {"a BMP picture", "BM\x36\xFA\0\0\0\0\0\0\x36\x04\0\0"sv},
      {"a TIFF picture", "II*\0\x08\0\0\0"sv},
      {"a TIFF picture", "MM\0*\0\0\0\x08"sv},
      {"a QOI picture", "qoif\0\0\x01\x40\0\0\0\xC8\x04\0"sv},
      {"an Aseprite file", "\x80\x02\0\0\xE0\xA5\x01\0\x40\x01\xC8\0"sv},
      {"a Photoshop file", "8BPS\0\x01\0\0\0\0\0\0"sv},
      {"a GIMP file", "gimp xcf v011\0"sv},
  };
  for (const auto& other : others) {
    EXPECT_EQ(LoadLines(BytesOf(other.start), "FONT.GIF"),
              (std::vector<std::string>{
                  "Error while reading file #1",
                  "torlin: FONT.GIF is " + std::string(other.what) + std::string(kSave)}))
        << other.what;
  }
  const std::vector<std::string> unknown{"Error while reading file #1",
                                         "torlin: FONT.GIF: not a GIF or PNG file"};
  for (const std::string_view start : {"PK\x03\x04\x14\0\0\0\x08\0"sv, "RIFF\x24\x10\0\0WAVEfmt "sv,
                                       "\0\0\x02\0\0\0"sv, "\x89PNG\r\n"sv, "gif"sv}) {
    EXPECT_EQ(LoadLines(BytesOf(start), "FONT.GIF"), unknown) << start;
  }
  EXPECT_EQ(LoadLines(BytesOf("PK"), "FONT.GIF"),
            (std::vector<std::string>{"Error while reading file #2",
                                      "torlin: FONT.GIF: the file ends inside its header"}));
}

// The refusals of a file of no reader name every format that has one.
TEST(PictureFormats, TheRefusalsOfOtherFilesNameEveryFormat) {
  for (const PictureStatus status : {PictureStatus::kUnknownFormat, PictureStatus::kOtherFormat}) {
    const PictureFailure* failure = FindPictureFailure(status);
    ASSERT_NE(failure, nullptr);
    for (const PictureFormat& format : PictureFormats()) {
      EXPECT_NE(failure->text.find(format.name), std::string_view::npos)
          << failure->text << " " << format.name;
    }
  }
  // Each other format's magic is told as its own row, never as a format with
  // a reader.
  for (const OtherFormat& other : OtherFormats()) {
    Bytes start(other.at, 0);
    start.insert(start.end(), other.magic.begin(), other.magic.end());
    EXPECT_EQ(OtherFormatOf(start), &other) << other.kind;
    EXPECT_EQ(PictureFormatOf(start), nullptr) << other.kind;
  }
}

// The PNG reader's note for an index past a short PLTE is the first such
// pixel, top to bottom, left to right, with the palette's length; a file
// whose indices all have a colour leaves none.
TEST(PictureNotes, AnIndexPastThePaletteIsTheFirstOneWithThePalettesLength) {
  testing::PngFixture fixture;
  fixture.width = 6;
  fixture.height = 4;
  fixture.palette = Bytes(3 * 4, 200);
  fixture.samples.assign(24, 1);
  fixture.samples[3 * 6 + 0] = 9;  // (0, 3): below the first one
  fixture.samples[2 * 6 + 3] = 7;  // (3, 2)
  fixture.samples[2 * 6 + 5] = 8;  // (5, 2): right of it
  const auto notes = [](const Bytes& file) {
    std::string name;
    return LoadAsFontPng(file, name).notes;
  };
  EXPECT_EQ(notes(testing::WritePng(fixture)),
            (std::vector<PictureNote>{{PictureNoteKind::kIndexPastPalette, {3, 2, 7, 4}}}));
  EXPECT_EQ(notes(testing::WritePng(IndexedFixture())), std::vector<PictureNote>{});
}

}  // namespace
}  // namespace torlin
