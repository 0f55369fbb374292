// Strings go through nlohmann-json, which escapes them and replaces what is
// not UTF-8; everything else is written here.
#include "common/json_writer.h"

#include <nlohmann/json.hpp>

namespace torlin {
namespace {
// Appends JSON text to one buffer, which goes to the stream in blocks or stays whole for Take.
// Each value, key and opening bracket first calls Separate, which reads the stack of open levels
// to place commas, line breaks and indents. The caller has to pair the brackets and call Flow
// between values, since no value method writes to the stream itself.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kBlock = 65536;
}  // namespace

JsonWriter::JsonWriter(std::ostream* out) : out_(out) {
  if (out_ != nullptr) {
    buffer_.reserve(kBlock + kBlock / 4);
  }
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  buffer_ += '"';
  buffer_ += key;
  buffer_ += "\": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  Separate();
  buffer_ += nlohmann::json(std::string(value))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return *this;
}

JsonWriter& JsonWriter::Character(char character) {
  Separate();
  buffer_ += '"';
  if (character == '"' || character == '\\') {
    buffer_ += '\\';
  }
  buffer_ += character;
  buffer_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  buffer_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  buffer_ += "null";
  return *this;
}

bool JsonWriter::Flow() {
  if (out_ == nullptr) {
    return true;
  }
  if (buffer_.size() >= kBlock) {
    Flush();
  }
  return out_->good();
}

void JsonWriter::Flush() {
  if (out_ != nullptr) {
    *out_ << buffer_;
    buffer_.clear();
  }
}

std::string JsonWriter::Take() {
  buffer_ += '\n';
  return std::move(buffer_);
}

void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) {
    return;
  }
  Level& level = levels_.back();
  // For [1, 2] on one line, 1 finds filled false and adds nothing; 2 finds it true and adds the
  // comma.
  if (level.filled) {
    buffer_ += level.oneLine ? ", " : ",";
  }
  if (!level.oneLine) {
    NewLine();
  }
  level.filled = true;
}

void JsonWriter::NewLine() {
  buffer_ += '\n';
  buffer_.append(levels_.size() * kIndent, ' ');
}

JsonWriter& JsonWriter::Open(char bracket, bool oneLine) {
  // Comes before the push, so the comma and indent are those of the level that holds this
  // container.
  Separate();
  buffer_ += bracket;
  levels_.push_back({oneLine, false});
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  // Needs an open level. It is popped before NewLine, so the bracket gets the outer indent; an
  // empty container closes at once, as {}.
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.filled && !level.oneLine) {
    NewLine();
  }
  buffer_ += bracket;
  return *this;
}

}  // namespace torlin
