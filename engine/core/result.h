// Result of an operation that can fail for expected reasons (I/O, decoding, content): a value or a message.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

// A piece of input in quotes for an error message, cut short so a huge token never floods the log.
inline constexpr size_t kMaxQuoted = 80;
inline std::string Quoted(std::string_view text) {
  if (text.size() <= kMaxQuoted) return "\"" + std::string(text) + "\"";
  size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
  return "\"" + std::string(text.substr(0, cut)) + "\"...";
}

// Lets a call return either a value or an error message. A plain T or an Error converts implicitly
// into a Result, so functions simply return one or the other, and callers test the result before
// reading it.
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Call only when ok() holds: dereferencing the empty optional of a failed result is undefined
  // behaviour, not an exception.
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  T& operator*() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : ok_(false), error_(std::move(error.message)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace eng
