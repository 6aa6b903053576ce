// The README kept true. Every "$ filtercalc-design ..." example runs as a
// reader runs it, through the shell with this build's programs on PATH, in
// a fresh directory, and every line the README shows for it must be in the
// real output (standard output and error, as a terminal shows them): the
// lines between two "..." elisions consecutively, the groups in order, and
// the first and last group at the output's start and end unless an elision
// stands before or after them. A file an example writes whose name the
// source tree holds too (the picture in docs/) must come out as the
// repository has it; the repository's own file is never touched. The
// commands at the README's top must be those the tests and CI run, and the
// tables of its dialogue section the questions the calculator asks, in the
// order it asks them, with the edges filtercalc-design reads them as.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/expected_text.h"
#include "tests/support/readme_text.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"
#include "tests/support/web_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadmeExample;
using testing_support::RunResult;
using testing_support::sourceDirectory;

constexpr char kElision[] = "...";

std::string withoutTrailingSpace(std::string line) {
  line.erase(line.find_last_not_of(" \t\r") + 1);
  return line;
}

std::vector<std::string> outputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(withoutTrailingSpace(line));
  return lines;
}

std::vector<std::string> fileLines(const fs::path& path) {
  return outputLines(testing_support::readFile(path));
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

// Whether `group` stands in `output` from line `at` on.
bool standsAt(const std::vector<std::string>& group, const std::vector<std::string>& output,
              size_t at) {
  if (at + group.size() > output.size()) return false;
  for (size_t i = 0; i < group.size(); ++i) {
    if (output[at + i] != group[i]) return false;
  }
  return true;
}

// Where `group`, placed at output line `at`, first differs from the output.
std::string differenceAt(const std::vector<std::string>& group,
                         const std::vector<std::string>& output, size_t at) {
  for (size_t i = 0; i < group.size(); ++i) {
    if (at + i >= output.size()) return "the output ends before: " + group[i];
    if (output[at + i] != group[i]) {
      return "output line " + std::to_string(at + i + 1) + " is \"" + output[at + i] +
             "\" where the README shows \"" + group[i] + "\"";
    }
  }
  return {};
}

// Why the shown lines are not the output, or empty when they are.
std::string mismatch(const std::vector<std::string>& shownLines,
                     const std::vector<std::string>& output) {
  std::vector<std::vector<std::string>> groups(1);
  for (const std::string& line : shownLines) {
    if (withoutTrailingSpace(line) == kElision) {
      groups.emplace_back();
    } else {
      groups.back().push_back(withoutTrailingSpace(line));
    }
  }
  size_t next = 0;  // the first output line the next group may use
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::vector<std::string>& group = groups[g];
    if (group.empty()) continue;
    const bool first = g == 0;
    const bool last = g + 1 == groups.size();
    size_t at = next;
    if (first) {
      if (!standsAt(group, output, 0)) return differenceAt(group, output, 0);
      if (last && output.size() != group.size()) {
        return "the output goes on after the lines shown (no \"...\" at the end)";
      }
    } else if (last) {
      if (output.size() < next + group.size()) return "the output ends before: " + group.front();
      at = output.size() - group.size();
      if (!standsAt(group, output, at)) return differenceAt(group, output, at);
    } else {
      while (at < output.size() && !standsAt(group, output, at)) ++at;
      if (at == output.size()) {
        for (const std::string& line : group) {
          if (!contains(output, line)) return "no output line is: " + line;
        }
        return "these lines do not stand together, in this place, in the output: " + group.front();
      }
    }
    next = at + group.size();
  }
  return {};
}

// The relative paths that a command names (`docs/typical-bpf.svg`, also
// after "--plot="): their directories exist where the example runs, as they
// do where the reader runs it.
std::vector<fs::path> namedDirectories(const std::string& command) {
  std::vector<fs::path> directories;
  std::istringstream words(command);
  for (std::string word; words >> word;) {
    if (const size_t equals = word.find('='); word.starts_with("--") && equals != word.npos) {
      word = word.substr(equals + 1);
    }
    const fs::path path(word);
    if (word.starts_with("-") || path.is_absolute() || !path.has_parent_path()) continue;
    if (fs::is_directory(sourceDirectory() / path.parent_path())) {
      directories.push_back(path.parent_path());
    }
  }
  return directories;
}

// The relative paths of files of the source tree that a command names.
std::vector<fs::path> namedFiles(const std::string& command) {
  std::vector<fs::path> files;
  std::istringstream words(command);
  for (std::string word; words >> word;) {
    if (const size_t equals = word.find('='); word.starts_with("--") && equals != word.npos) {
      word = word.substr(equals + 1);
    }
    const fs::path path(word);
    if (word.starts_with("-") || path.is_absolute() || !path.has_parent_path()) continue;
    if (fs::is_regular_file(sourceDirectory() / path)) files.push_back(path);
  }
  return files;
}

// The directory of this build's filtercalc-design first on PATH.
std::string pathWithThisBuild() {
  const char* path = std::getenv("PATH");
  return "PATH=" + fs::path(testing_support::filtercalcDesignBinary()).parent_path().string() +
         ":" + (path ? path : "/usr/bin:/bin");
}

void expectExampleHolds(const ReadmeExample& example) {
  SCOPED_TRACE("README.md line " + std::to_string(example.line) + ": $ " + example.command);
  testing_support::TemporaryDirectory work;
  for (const fs::path& directory : namedDirectories(example.command)) {
    fs::create_directories(work.path() / directory);
  }
  // A file of the source tree that the command reads (docs/example-parts.csv)
  // is there, as it is for a reader at the top of the tree.
  for (const fs::path& file : namedFiles(example.command)) {
    fs::copy_file(sourceDirectory() / file, work.path() / file,
                  fs::copy_options::overwrite_existing);
  }
  testing_support::Command command;
  command.argv = {"sh", "-c", example.setup + "exec 2>&1\n" + example.command};
  command.directory = work.path();
  command.environment = {pathWithThisBuild()};
  command.timeoutSeconds = 120;
  const RunResult run = testing_support::runCommand(command);
  ASSERT_FALSE(run.timedOut);

  bool showsAnError = false;
  for (const std::string& line : example.shown) {
    showsAnError = showsAnError || line.find(": error: ") != std::string::npos;
  }
  if (showsAnError) {
    EXPECT_NE(run.exitStatus, 0) << run.out;
  } else {
    EXPECT_EQ(run.exitStatus, 0) << run.out;
  }
  if (!example.shown.empty()) {
    const std::string wrong = mismatch(example.shown, outputLines(run.out));
    EXPECT_EQ(wrong, "") << "the output:\n" << run.out;
  }
  for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), work.path());
    const fs::path inRepository = sourceDirectory() / name;
    if (!fs::exists(inRepository)) continue;
    EXPECT_TRUE(testing_support::readFile(entry.path()) == testing_support::readFile(inRepository))
        << name << " as the example writes it differs from the repository's";
  }
}

TEST(Readme, EveryFiltercalcDesignExampleShowsItsRealOutput) {
  const std::vector<ReadmeExample> examples = testing_support::readmeExamples("filtercalc-design");
  ASSERT_FALSE(examples.empty()) << "no examples found in the README";
  // An example outside a code block would be skipped: none may be.
  int typed = 0;
  for (const std::string& line : testing_support::readmeLines()) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, 20, "$ filtercalc-design ") == 0) {
      ++typed;
    }
  }
  EXPECT_EQ(static_cast<size_t>(typed), examples.size())
      << "a \"$ filtercalc-design\" line of the README stands outside a code block";
  for (const ReadmeExample& example : examples) expectExampleHolds(example);
}

// Every "$ curl ..." example of filtercalc-web's interface, sent to this
// build's server as written, its address 127.0.0.1:8080 (also in a Host
// header) being the test server's; the answer shown must be the real one.
TEST(Readme, EveryCurlExampleShowsTheServersAnswer) {
  const std::vector<ReadmeExample> examples = testing_support::readmeExamples("curl");
  ASSERT_GE(examples.size(), 3u) << "the interface's examples";
  testing_support::TemporaryDirectory dir;
  testing_support::WebServerProcess server({"--jobs", "2"}, dir.path());
  ASSERT_TRUE(server.started());
  for (const ReadmeExample& example : examples) {
    SCOPED_TRACE("README.md line " + std::to_string(example.line) + ": $ " + example.command);
    std::string command = example.command;
    for (size_t at; (at = command.find(":8080")) != std::string::npos;) {
      command.replace(at, 5, ":" + std::to_string(server.port()));
    }
    testing_support::Command run;
    run.argv = {"sh", "-c", "exec 2>&1\n" + command};
    run.directory = dir.path();
    run.timeoutSeconds = 120;
    const RunResult result = testing_support::runCommand(run);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    EXPECT_EQ(mismatch(example.shown, outputLines(result.out)), "") << "the answer:\n" << result.out;
  }
}

// The examples of a reader run from the top of the source tree with the
// build tree on PATH, set by the README's one export line.
TEST(Readme, ItsPathLinePutsTheBuildTreeFirst) {
  std::vector<std::string> exports;
  for (const auto& block : testing_support::readmeCodeBlocks()) {
    for (const std::string& line : block.lines) {
      if (line.starts_with("export PATH=")) exports.push_back(line);
    }
  }
  ASSERT_EQ(exports.size(), 1u);
  testing_support::Command command;
  command.argv = {"sh", "-c", exports.front() + "\nprintf %s \"${PATH%%:*}\""};
  command.directory = sourceDirectory();
  command.environment = {"PATH=/usr/bin:/bin"};
  const RunResult run = testing_support::runCommand(command);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, (sourceDirectory() / "build" / "default").string());
}

// The commands at the top are the ones that the tests and CI run: .ci/run
// runs the test command, the front end's terminal test types the run
// command (the first line of the README's first code block), and the
// scripts do what the README says of them.
TEST(Readme, TheCommandsAtItsTopAreTheOnesTheTestsAndCiRun) {
  const std::vector<std::string> top = testing_support::readmeTopCommands();
  ASSERT_EQ(top,
            (std::vector<std::string>{"tools/build && tools/run-filtercalc", "tools/run-tests"}));
  for (const char* script : {"tools/build", "tools/run-filtercalc", "tools/run-tests", ".ci/run"}) {
    EXPECT_EQ(access((sourceDirectory() / script).c_str(), X_OK), 0) << script;
  }
  EXPECT_TRUE(contains(fileLines(sourceDirectory() / ".ci/run"), "tools/run-tests"));
  EXPECT_TRUE(
      contains(fileLines(sourceDirectory() / ".ci/run"), "cmake --workflow --preset sanitize"));
  EXPECT_TRUE(contains(fileLines(sourceDirectory() / "tools/run-tests"),
                       "cmake --workflow --preset default"));
  EXPECT_TRUE(contains(fileLines(sourceDirectory() / "tools/build"), "cmake --preset default"));
}

// ---------------------------------------------------------------------------
// The dialogue section: a table of the questions, then for each kind a
// paragraph "**LPF** (kind 1) ..." and a table of its frequency questions
// with an example answer and the filtercalc-design options they become.

struct TableRow {
  std::vector<std::string> cells;  // trimmed, without backticks
};

struct KindTable {
  int kind = 0;
  std::vector<TableRow> rows;
};

struct DialogueSection {
  std::vector<TableRow> questions;  // the first table
  std::vector<KindTable> kinds;
};

std::string trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::string withoutBackticks(std::string text) {
  std::erase(text, '`');
  return text;
}

// The cells of a table row "| a | b |"; empty for a line that is none, or
// for the header's rule "| --- |".
std::vector<std::string> cellsOf(const std::string& line) {
  if (!line.starts_with("|") || line.starts_with("| ---")) return {};
  std::vector<std::string> cells;
  size_t start = 1;
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
    cells.push_back(withoutBackticks(trimmed(line.substr(start, bar - start))));
  }
  return cells;
}

DialogueSection dialogueSection() {
  DialogueSection section;
  const std::vector<std::string> lines = testing_support::readmeLines();
  size_t i = 0;
  while (i < lines.size() && lines[i] != "## The dialogue") ++i;
  bool inTable = false;
  int kind = 0;
  for (++i; i < lines.size() && !lines[i].starts_with("## "); ++i) {
    const std::string& line = lines[i];
    if (const size_t at = line.find("** (kind "); line.starts_with("**") && at != line.npos) {
      kind = std::atoi(line.c_str() + at + 9);
      section.kinds.push_back({kind, {}});
      continue;
    }
    if (!line.starts_with("|")) {
      if (inTable) kind = 0;  // a table ends its kind's paragraph
      inTable = false;
      continue;
    }
    const bool header = !inTable;
    inTable = true;
    std::vector<std::string> cells = cellsOf(line);
    if (header || cells.empty()) continue;
    if (kind != 0) {
      section.kinds.back().rows.push_back({cells});
    } else if (section.kinds.empty()) {
      section.questions.push_back({cells});
    }
  }
  return section;
}

// The questions the calculator asked before it calculated, by their names
// ("Bottom Frequency -L"), in order.
std::vector<std::string> questionsAsked(const std::string& output) {
  std::vector<std::string> asked;
  const std::string beforeWaiting = output.substr(0, output.find(testing_support::kWaiting));
  for (const std::string& line : testing_support::splitLines(beforeWaiting)) {
    const std::string name = trimmed(line.substr(0, line.find("  ", 1)));
    if (!name.empty() && line.starts_with(" ") && !line.starts_with("  ")) asked.push_back(name);
  }
  return asked;
}

// The edges in "Edges: stop 9.00000 MHz, pass 9.50000 MHz, ...": each band
// ("pass" or "stop") with its frequency in MHz.
std::vector<std::pair<std::string, double>> edgesShown(const std::string& text) {
  std::vector<std::pair<std::string, double>> edges;
  for (const std::string& line : outputLines(text)) {
    if (!line.starts_with("Edges: ")) continue;
    std::istringstream words(line.substr(7));
    std::string band, megahertz, unit;
    while (words >> band >> megahertz >> unit)
      edges.push_back({band, std::atof(megahertz.c_str())});
  }
  return edges;
}

// The order in "  order n=5, k=0.705, ..." or on the sheet " n=5  @ ...".
int orderShown(const std::string& text, const std::string& before) {
  const size_t at = text.find(before);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + before.size());
}

TEST(Readme, TheDialogueTablesAreTheQuestionsTheCalculatorAsks) {
  const auto table = testing_support::shippedTable();
  if (!table) GTEST_SKIP() << "this build has no generated table";
  const DialogueSection section = dialogueSection();
  ASSERT_GE(section.questions.size(), 4u);
  std::vector<std::string> firstQuestions;
  for (size_t i = 0; i < 4; ++i) firstQuestions.push_back(section.questions[i].cells.at(0));
  ASSERT_EQ(section.kinds.size(), 4u) << "a table for each kind";
  const char* const kKindNames[] = {"", "lpf", "hpf", "bpf", "brf"};
  for (const KindTable& kind : section.kinds) {
    SCOPED_TRACE("the table of kind " + std::to_string(kind.kind));
    ASSERT_TRUE(kind.kind >= 1 && kind.kind <= 4);
    // The kind's answers as the table gives them: 50 ohm, ripple 2, 40 dB.
    std::vector<std::string> expected = firstQuestions;
    std::string answers = std::to_string(kind.kind) + " 50 2 40";
    std::vector<std::string> design = {testing_support::filtercalcDesignBinary(),
                                       kKindNames[kind.kind],
                                       "--impedance",
                                       "50",
                                       "--ripple",
                                       "0.1",
                                       "--attenuation",
                                       "40"};
    for (const TableRow& row : kind.rows) {
      ASSERT_EQ(row.cells.size(), 4u);
      expected.push_back(row.cells[0]);
      answers += " " + row.cells[2];
      std::istringstream options(row.cells[3]);
      for (std::string word; options >> word;) design.push_back(word);
    }
    // Asked once each, in the table's order: the answers were in order.
    const RunResult sheet = testing_support::runFiltercalc(answers + "\nq", *table);
    const std::string shown = testing_support::fromShiftJis(sheet.out);
    EXPECT_EQ(questionsAsked(shown), expected) << shown;
    EXPECT_EQ(sheet.exitStatus, 'q') << sheet.err;

    // filtercalc-design reads its options as the same edges, and the ripple
    // in dB as the menu number's: the same design.
    testing_support::TemporaryDirectory work;
    const RunResult taken = testing_support::runProgram(design, "", work.path());
    EXPECT_EQ(taken.exitStatus, 0) << taken.err;
    const auto edges = edgesShown(taken.out);
    ASSERT_EQ(edges.size(), kind.rows.size()) << taken.out;
    for (size_t i = 0; i < edges.size(); ++i) {
      const std::vector<std::string>& cells = kind.rows[i].cells;
      EXPECT_EQ(edges[i].first, cells[1].find("pass-band") != std::string::npos ? "pass" : "stop")
          << cells[0] << " is a " << cells[1];
      EXPECT_NEAR(edges[i].second, std::atof(cells[2].c_str()), 1e-6 * edges[i].second) << cells[0];
    }
    EXPECT_EQ(orderShown(taken.out, "order n="), orderShown(shown, " n="));
    EXPECT_GE(orderShown(shown, " n="), 3);
  }
}

// The calculator's messages as the README quotes them.
TEST(Readme, TheDialogueQuotesTheCalculatorsMessages) {
  std::string text;
  for (const std::string& line : testing_support::readmeLines()) text += line + "\n";
  for (std::string message :
       {testing_support::kLowerLimit, testing_support::kUpperLimit, testing_support::kWaiting}) {
    message = trimmed(message.substr(message.find_first_not_of('\n')));
    message.erase(message.find_last_not_of('\n') + 1);
    EXPECT_NE(text.find("`" + message + "`"), std::string::npos) << message;
  }
}

}  // namespace
