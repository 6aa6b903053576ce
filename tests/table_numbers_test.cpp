// The table's number reader on its own: how it holds the file, and what it
// makes of an order written in the ways a user might write one.
#include "table/table_numbers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TableNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "filtercalc-numbers-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "flda.c").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void writeTable(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  // The descriptor of this process that is open on the table.
  int descriptorOfTable() const {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error) == fs::path(path_)) {
        return std::stoi(entry.path().filename().string());
      }
    }
    return -1;
  }

  fs::path dir_;
  std::string path_;
};

// The table is opened non-blocking, so that a FIFO of that name is not
// waited for; once it is known to be a regular file it reads blocking, and
// it is never passed on to a program the calculator might start.
TEST_F(TableNumbersTest, TheOpenTableBlocksAndIsClosedOnExec) {
  writeTable("0.5 40 5 0.8\n");
  TableNumbers numbers;
  ASSERT_TRUE(numbers.open(path_.c_str()));
  const int fd = descriptorOfTable();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
}

// An order is a decimal integer: it ends at the first byte that is no
// digit, and one beyond 32 bits is damage, however long it is.
TEST_F(TableNumbersTest, OrdersAreDecimalIntegersWithin32Bits) {
  const struct {
    const char* name;
    std::string text;
    TableRead result;
    std::int32_t order;  // when read
    const char* rest;    // what the next real reads, when the order was read
  } cases[] = {
      {"plain", "5 0.8", TableRead::kNumber, 5, "0.8"},
      {"written as a real", "5.0 1", TableRead::kNumber, 5, ".0"},
      {"with a plus", "+5 1", TableRead::kNumber, 5, "1"},
      {"negative", "-5 1", TableRead::kNumber, -5, "1"},
      {"largest", "2147483647 1", TableRead::kNumber, INT32_MAX, "1"},
      {"smallest", "-2147483648 1", TableRead::kNumber, INT32_MIN, "1"},
      {"leading zeros", "0000000000000000000000000007 1", TableRead::kNumber, 7, "1"},
      {"glued to an exponent", "5e1", TableRead::kNumber, 5, nullptr},
      {"one past the largest", "2147483648 1", TableRead::kDamaged, 0, nullptr},
      {"one past the smallest", "-2147483649 1", TableRead::kDamaged, 0, nullptr},
      {"past 64 bits", "99999999999999999999999 1", TableRead::kDamaged, 0, nullptr},
      {"longer than a block", std::string(TableNumbers::kBlockSize * 3, '9'), TableRead::kDamaged,
       0, nullptr},
      {"a sign alone", "- 5", TableRead::kDamaged, 0, nullptr},
      {"a sign at the end", "+", TableRead::kDamaged, 0, nullptr},
      {"a point first", ".5", TableRead::kDamaged, 0, nullptr},
      {"text", "x", TableRead::kDamaged, 0, nullptr},
      {"only white space", " \n\t", TableRead::kEnd, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeTable(c.text);
    TableNumbers numbers;
    ASSERT_TRUE(numbers.open(path_.c_str()));
    std::int32_t order = 0;
    EXPECT_EQ(numbers.readOrder(order), c.result);
    EXPECT_EQ(order, c.order);
    if (c.rest == nullptr) continue;
    float next = -1.0f;
    EXPECT_EQ(numbers.readReal(next), TableRead::kNumber);
    EXPECT_EQ(next, std::stof(c.rest));
  }
}

}  // namespace
