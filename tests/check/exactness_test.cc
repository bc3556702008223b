// radeziz-check's prediction against radeziz itself: for the fuzz seeds and many generated
// jobs, both built programs run on the same files, and the outcome, the exit status, the
// refusal line or failure message and the archive's bytes (by SHA-256) must agree. The number
// of generated jobs is RADEZIZ_EXACTNESS_JOBS, 1500 unless set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/sha256.h"
#include "check/job_generator.h"
#include "check/json_value.h"
#include "check/program_run.h"
#include "check/text_positions.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace radeziz::check {
namespace {

namespace fs = std::filesystem;
using testing::Job;

using testing::JsonValue;

struct RunEnd {
  std::string kind;  // complete, refused or failed
  int status = -1;
  std::string message;         // the refusal line or the failure's message
  std::string archive_sha256;  // of the archive written; empty when none
  // The script line at fault: radeziz's diagnostic "job.hb:LINE:" where it gives one, the
  // checker's line of the finding where the run ends; 0 for none.
  std::uint64_t line = 0;

  bool operator==(const RunEnd&) const = default;
};

// The two say the same, the line included wherever radeziz names one; where it names none
// the checker's line stands alone.
bool Agree(const RunEnd& actual, const RunEnd& predicted) {
  RunEnd without_line = predicted;
  without_line.line = actual.line;
  return actual == without_line && (actual.line == 0 || actual.line == predicted.line);
}

std::string Describe(const RunEnd& end) {
  return end.kind + ", status " + std::to_string(end.status) + ", \"" + end.message + "\", " +
         (end.archive_sha256.empty() ? "no archive" : end.archive_sha256) + ", line " +
         std::to_string(end.line);
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An earlier RadEZIz.WAD, told apart from any archive radeziz writes by its size.
const std::vector<std::uint8_t> kEarlierArchive(100, 0x5A);

// Whether the job's save place asks for an ordinary user: as root, every file may be written.
bool NeedsOrdinaryUser(const Job& job) {
  return job.save_place == testing::SavePlace::kReadOnlyArchive ||
         job.save_place == testing::SavePlace::kClosedFolder ||
         job.save_place == testing::SavePlace::kClosedFolderWithArchive;
}

void LayOut(const fs::path& directory, const Job& job) {
  // Open to every user, for the jobs run as an ordinary one.
  fs::permissions(directory, fs::perms::all);
  for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    fs::path path = directory / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("job.hb", job.script);
  for (const auto& [name, bytes] : job.files) write(name, bytes);
  const fs::path archive = directory / "RadEZIz.WAD";
  switch (job.save_place) {
    case testing::SavePlace::kFree:
      break;
    case testing::SavePlace::kEarlierArchive:
      write("RadEZIz.WAD", kEarlierArchive);
      break;
    case testing::SavePlace::kReadOnlyArchive:
      write("RadEZIz.WAD", kEarlierArchive);
      fs::permissions(archive,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      break;
    case testing::SavePlace::kFolderOfThatName:
      fs::remove_all(archive);  // a source of that name may stand there
      fs::create_directory(archive);
      break;
    case testing::SavePlace::kClosedFolderWithArchive:
      write("RadEZIz.WAD", kEarlierArchive);
      fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::group_write |
                                   fs::perms::others_read | fs::perms::others_write);
      [[fallthrough]];
    case testing::SavePlace::kClosedFolder:
      fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
      break;
  }
}

// What radeziz did, read off its console and the folder.
RunEnd Actual(const fs::path& directory, const testing::ProgramResult& run) {
  static const std::regex kReport(
      "\r\n([^\r\n]*) in module RADEZIZ  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
  RunEnd end;
  end.status = run.status;
  std::smatch match;
  if (std::regex_search(run.out, match, kReport)) {
    end.kind = "failed";
    end.message = match[1].str();
  } else {
    std::string text = run.out;
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    std::size_t start = text.rfind("\r\n");
    std::string last = start == std::string::npos ? text : text.substr(start + 2);
    end.kind = last == "Saving WAD file RADEZIZ.WAD" ? "complete" : "refused";
    if (end.kind == "refused") end.message = last;
  }
  if (fs::is_regular_file(directory / "RadEZIz.WAD")) {
    const std::vector<std::uint8_t> archive = ReadFile(directory / "RadEZIz.WAD");
    if (archive != kEarlierArchive) end.archive_sha256 = Sha256Hex(archive);
  }
  // The line where the run ends; a warning about a source before it names that source's line.
  static const std::regex kPlace("^radeziz: job\\.hb:([0-9]+): (?!warning: )");
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, match, kPlace)) continue;
    end.line = std::stoull(match[1].str());
    break;
  }
  return end;
}

// What radeziz-check said it would do.
RunEnd Predicted(const testing::ProgramResult& check, std::string& problem) {
  RunEnd end;
  std::optional<JsonValue> document = testing::ParseJson(check.out, problem);
  if (!document) return end;
  const JsonValue& outcome = (*document)["outcome"];
  end.kind = outcome["kind"].String();
  end.status = static_cast<int>(outcome["status"].Number());
  if (!outcome["message"].IsNull()) end.message = outcome["message"].String();
  if (!outcome["archive"].IsNull()) end.archive_sha256 = outcome["archive"]["sha256"].String();
  if (!outcome["line"].IsNull()) end.line = static_cast<std::uint64_t>(outcome["line"].Number());
  int exit_status = static_cast<int>((*document)["exit_status"].Number());
  if (exit_status != check.status) problem = "the document's exit_status is not the status";
  if ((check.status == 2) != (end.kind != "complete"))
    problem = "exit status " + std::to_string(check.status);
  return end;
}

// Scripts whose line at fault lies past line feeds, zero bytes or blanks that run across
// text lines: the line is where the text begins, or where an empty line begins.
constexpr std::string_view kHandPicked[] = {
    "1\r\n  \n\n\r \r\n0,33,0,255,0\r\n",
    std::string_view("0\r\n\0\0\n0,99,0,0,0\r\n", 18),
    "1\r\n\n\n\t99999\r\n",
    "0\r\n\n \n\"70000\"\r\n",
};

// The jobs: the fuzz seeds, the hand-picked scripts, then generated ones, each made when its turn
// comes (so that the test stays small, and its forks quick).
class Jobs {
 public:
  Jobs() {
    for (const char* corpus : {"run", "check"}) {
      fs::path folder = fs::path(RADEZIZ_SOURCE_DIR) / "fuzz" / "corpus" / corpus;
      if (!fs::exists(folder)) continue;
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
      std::sort(found.begin(), found.end());
      seeds_.insert(seeds_.end(), found.begin(), found.end());
    }
    const char* wanted = std::getenv("RADEZIZ_EXACTNESS_JOBS");
    generated_ = wanted != nullptr ? static_cast<std::size_t>(std::atol(wanted)) : 1500;
  }

  std::size_t size() const { return seeds_.size() + std::size(kHandPicked) + generated_; }

  Job At(std::size_t index) const {
    if (index < seeds_.size()) return testing::JobFromFuzzInput(ReadFile(seeds_[index]));
    index -= seeds_.size();
    if (index < std::size(kHandPicked)) {
      const std::string_view script = kHandPicked[index];
      return {std::vector<std::uint8_t>(script.begin(), script.end()), {}};
    }
    // The generated jobs are those they were before the hand-picked ones came.
    std::mt19937 random(static_cast<std::mt19937::result_type>(20261230 + seeds_.size() + index -
                                                               std::size(kHandPicked)));
    return testing::RandomJob(random);
  }

 private:
  std::vector<fs::path> seeds_;
  std::size_t generated_;
};

struct Comparison {
  RunEnd actual;
  RunEnd predicted;
  std::string problem;
  std::string check_errors;
};

// Both programs on one job, in a folder of its own.
Comparison Compare(const fs::path& folder, const Job& job) {
  LayOut(folder, job);
  Comparison result;
  const int user = NeedsOrdinaryUser(job) ? radeziz::testing::OrdinaryUser() : -1;
  testing::ProgramResult check = testing::RunCheckTool(folder, {"--json", "job.hb"}, user);
  testing::ProgramResult radeziz =
      testing::RunProgram(RADEZIZ_EXECUTABLE, folder, {"job.hb"}, user);
  result.predicted = Predicted(check, result.problem);
  result.actual = Actual(folder, radeziz);
  result.check_errors = check.err;
  return result;
}

TEST(ExactnessTest, PredictionsAgreeWithRadezizOnEveryJob) {
  const Jobs jobs;
  std::vector<Comparison> results(jobs.size());
  constexpr std::size_t kWorkers = 4;
  std::vector<std::thread> workers;
  for (std::size_t w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      radeziz::testing::ScratchDirectory scratch;
      for (std::size_t i = w; i < jobs.size(); i += kWorkers)
        results[i] = Compare(scratch.path(), jobs.At(i));
    });
  }
  for (std::thread& worker : workers) worker.join();

  int differences = 0;
  std::map<std::string, int> kinds;
  int save_places = 0;  // jobs with something where the archive goes
  int save_place_failures = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Comparison& c = results[i];
    ++kinds[c.actual.kind];
    if (jobs.At(i).save_place != testing::SavePlace::kFree) {
      ++save_places;
      if (c.actual.kind == "failed") ++save_place_failures;
    }
    if (Agree(c.actual, c.predicted) && c.problem.empty()) continue;
    if (++differences <= 10) {
      ADD_FAILURE() << "job " << i << ", script " << VisibleBytes(jobs.At(i).script)
                    << "\n  radeziz:       " << Describe(c.actual)
                    << "\n  radeziz-check: " << Describe(c.predicted) << " " << c.problem
                    << "\n  check's stderr: " << c.check_errors;
    }
  }
  std::cout << jobs.size() << " jobs (" << kinds["complete"] << " complete, " << kinds["refused"]
            << " refused, " << kinds["failed"] << " failed; " << save_places
            << " with something where the archive goes, " << save_place_failures
            << " of them failed): " << differences << " differences\n";
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace radeziz::check
