// What a terminal says when asked, read out of its bytes one at a time:
// the device attributes, the graphics replies and the text area's size in
// pixels, every other byte kept in order for the keys. Each byte is looked
// at once, and an answer is kept only up to a length no answer reaches, so
// an endless one costs neither time nor memory beyond its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torlin {

struct TerminalAnswers {
  bool answered = false;             // the device attributes came back in time
  std::vector<int> attributes;       // the device attributes
  std::vector<std::string> replies;  // the graphics replies: each command between ESC _ and ST
  std::uint16_t pixelWidth = 0;      // the text area, from CSI 14 t; 0 when not told
  std::uint16_t pixelHeight = 0;

  bool HasAttribute(int attribute) const;
  bool HasReply(std::string_view reply) const;
};

// More than any answer to the query: a longer one is dropped, read to its end unkept.
inline constexpr std::size_t kLongestAnswer = 256;

class AnswerScanner {
 public:
  // The terminal's next byte.
  void Feed(char byte);

  const TerminalAnswers& Answers() const { return answers_; }
  // The device attributes came: as every terminal answers the queries in
  // the order they were sent, nothing else will.
  bool Complete() const { return answers_.answered; }
  // The bytes end inside an escape sequence.
  bool Inside() const { return state_ != State::kText; }
  // ... inside one that only a terminal's answer begins with (CSI ?, CSI 4 ;,
  // an application program command), so that the rest, whenever it comes,
  // is no key either.
  bool InAnswer() const;
  // The terminal has begun to answer: an answer came, or one has begun.
  bool Begun() const { return answerSeen_ || Inside(); }
  // The bytes that were no answer's since the last call, in order: keys
  // typed meanwhile, a key's escape sequence whole.
  std::string TakeRest();
  // The bytes of the sequence under way that are kept (at most kLongestAnswer).
  std::size_t Held() const { return sequence_.size(); }

 private:
  enum class State : std::uint8_t { kText, kEscape, kControl, kString, kStringEscape };
  // A control sequence ended by its final byte.
  void EndControl(char final);
  void Keep(char byte);

  TerminalAnswers answers_;
  State state_ = State::kText;
  std::string sequence_;  // the sequence under way, after its Escape
  bool dropped_ = false;  // it grew past kLongestAnswer: read to its end, unkept
  bool answerSeen_ = false;
  std::string rest_;
};

// The answers among bytes, and the bytes that are no answer's, in order.
struct AnswerScan {
  TerminalAnswers answers;
  std::string rest;
  bool complete = false;
  bool partial = false;  // the bytes end inside an answer
};
AnswerScan ScanAnswers(std::string_view bytes);

}  // namespace torlin
