#include "tests/support/readme_text.h"

#include <fstream>

namespace testing_support {
namespace {

constexpr char kIndent[] = "    ";
constexpr char kFence[] = "```";
constexpr char kPrompt[] = "$ ";

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

bool isIndented(const std::string& line) { return line.starts_with(kIndent); }

}  // namespace

std::filesystem::path sourceDirectory() { return FILTERCALC_SOURCE_TREE; }

std::vector<std::string> readmeLines() {
  std::ifstream readme(sourceDirectory() / "README.md");
  std::vector<std::string> lines;
  for (std::string line; std::getline(readme, line);) lines.push_back(line);
  return lines;
}

std::vector<CodeBlock> readmeCodeBlocks() {
  const std::vector<std::string> lines = readmeLines();
  std::vector<CodeBlock> blocks;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].starts_with(kFence)) {
      CodeBlock block{static_cast<int>(i) + 2, {}};
      for (++i; i < lines.size() && !lines[i].starts_with(kFence); ++i) {
        block.lines.push_back(lines[i]);
      }
      blocks.push_back(block);
      ++i;
    } else if (isIndented(lines[i]) && !isBlank(lines[i]) && (i == 0 || isBlank(lines[i - 1]))) {
      CodeBlock block{static_cast<int>(i) + 1, {}};
      size_t end = i;  // one past the block's last indented line
      for (size_t j = i; j < lines.size() && (isIndented(lines[j]) || isBlank(lines[j])); ++j) {
        if (!isBlank(lines[j])) end = j + 1;
      }
      for (; i < end; ++i) {
        block.lines.push_back(isBlank(lines[i]) ? std::string() : lines[i].substr(4));
      }
      blocks.push_back(block);
    } else {
      ++i;
    }
  }
  return blocks;
}

std::vector<std::string> readmeTopCommands() {
  const std::vector<CodeBlock> blocks = readmeCodeBlocks();
  return blocks.empty() ? std::vector<std::string>{} : blocks.front().lines;
}

std::vector<ReadmeExample> readmeExamples(const std::string& program) {
  std::vector<ReadmeExample> examples;
  for (const CodeBlock& block : readmeCodeBlocks()) {
    ReadmeExample* current = nullptr;
    std::string setup;
    for (size_t i = 0; i < block.lines.size(); ++i) {
      const std::string& line = block.lines[i];
      if (line.starts_with(kPrompt)) {
        current = nullptr;
        if (!line.substr(2).starts_with(program + " ")) {
          setup += line.substr(2) + "\n";
          continue;
        }
        examples.push_back({block.firstLine + static_cast<int>(i), line.substr(2), {}, setup});
        current = &examples.back();
        while (current->command.ends_with("\\") && i + 1 < block.lines.size()) {
          current->command += "\n" + block.lines[++i];
        }
      } else if (current != nullptr) {
        current->shown.push_back(line);
      }
    }
  }
  return examples;
}

}  // namespace testing_support
