// An InputFile over a string, for reader tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace kst3x {

class StringInput : public InputFile {
 public:
  explicit StringInput(std::string content) : content_(std::move(content)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    // pos_ never passes the size, so the subtraction cannot wrap. Five bytes read with n = 3 come
    // as 3, 2 and then 0, which marks the end.
    std::size_t take = std::min(n, content_.size() - pos_);
    std::memcpy(buf, content_.data() + pos_, take);
    pos_ += take;
    return take;
  }

 private:
  std::string content_;
  std::size_t pos_ = 0;
};

}  // namespace kst3x
