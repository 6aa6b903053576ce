// The README as its reader sees it: its code blocks, the two commands at its
// top, and its examples of a program's runs, each a command typed after
// "$ " (continued on the next line after a trailing backslash) followed by
// the lines of output it shows, "..." standing for lines left out.
//
// A code block is either indented by four spaces (stripped here), after a
// blank line, or fenced by lines of ``` (kept as they are); blank lines
// inside an indented block belong to it when an indented line follows.
#ifndef FILTERCALC_TESTS_SUPPORT_README_TEXT_H_
#define FILTERCALC_TESTS_SUPPORT_README_TEXT_H_

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The top of the source tree, where the README, tools/ and .ci/ are.
std::filesystem::path sourceDirectory();

// The README's lines, without their line ends.
std::vector<std::string> readmeLines();

struct CodeBlock {
  int firstLine;  // 1-based line number in the README
  std::vector<std::string> lines;
};

std::vector<CodeBlock> readmeCodeBlocks();

// The lines of the first code block: the command that builds and runs the
// calculator, then the one that runs the tests.
std::vector<std::string> readmeTopCommands();

struct ReadmeExample {
  int line;                        // where the command starts in the README
  std::string command;             // without "$ ", its lines joined by line ends
  std::vector<std::string> shown;  // the output shown, "..." for an elision
  // The commands of other programs before it in its code block (a
  // `$ printf ... > bad.csv` that makes its input), to be run first.
  std::string setup;
};

// Every example whose command starts with `program` ("filtercalc-design").
std::vector<ReadmeExample> readmeExamples(const std::string& program);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_README_TEXT_H_
