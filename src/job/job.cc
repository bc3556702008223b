/*
 * Takes one control script from the banner to the saved colour map and gathers what happened in a
 * JobResult. WorkThroughPhases sets the phase before each step, so when Run catches a failure the
 * result still shows the step that failed. The phases share the script reader, the file table and
 * the source list, and each builds on what the one before left there, so their order is fixed. The
 * sink passed in decides whether the finished map is saved or kept as bytes.
 */
#include "job/job.h"

#include <new>
#include <vector>

#include "job/rule_phase.h"
#include "mix/composition.h"
#include "output/wad_writer.h"
#include "script/number.h"

namespace radeziz {
namespace {

// What composition reads of the record: each source's COLORMAP start and file number.
std::vector<ComposedSource> ComposedSources(const WadList& wad_list) {
  // WADs are numbered from 1, so slot 0 keeps its default value and the indices match those of the
  // WAD list.
  std::vector<ComposedSource> sources(wad_list.size());
  for (std::size_t wad = 1; wad < wad_list.size(); ++wad) {
    sources[wad] = {wad_list[wad].colormap_start, FileNumberOfWad(static_cast<int>(wad))};
  }
  return sources;
}

}  // namespace

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  // Arguments of nothing but blanks give an empty text, which the job answers with the usage line.
  // Blanks inside and at the end stay.
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

void ArchiveFileSink::Save(const Colormap& colormap) {
  warning_ = SaveWad(*writer_, kOutputArchiveName, colormap, kBanner);
}

void KeptArchiveSink::Save(const Colormap& colormap) {
  bytes_ = BuildOutputArchive(colormap, kBanner);
}

const JobResult& Job::Run(std::string_view command_line, ArchiveSink& sink, JobObserver& observer) {
  try {
    // The inner try exists because Fail throws a RunFailure, which a handler beside this one could
    // not catch; the outer one records it like any other failure.
    try {
      WorkThroughPhases(command_line, sink, observer);
    } catch (const std::bad_alloc&) {
      Fail(FailureNumber::kOutOfMemory);
    }
  } catch (const RunFailure& failure) {
    result_.outcome = JobOutcome::kFailed;
    result_.failure = failure;
  }
  return result_;
}

void Job::WorkThroughPhases(std::string_view command_line, ArchiveSink& sink,
                            JobObserver& observer) {
  Console& console = *console_;
  console.PrintText(kBanner, true);
  if (command_line.empty()) {
    console.PrintText(kUsageLine, true);
    result_.outcome = JobOutcome::kUsage;
    files_.CloseAllFiles();
    return;
  }
  result_.script_name = std::string(command_line);

  files_.OpenTextFile(command_line, kScriptFileNumber);
  // The byte source and the reader are members because the source and rule phases go on reading
  // the script through them. An observer may put its own source in between.
  ScriptReader& script =
      script_.emplace(observer.ScriptBytes(script_bytes_.emplace(files_, kScriptFileNumber)));
  script.set_observer(observer.ScriptLines());
  result_.phase = JobPhase::kCount;
  std::int16_t wad_count = LineToNumber(script.ReadScriptLineText());
  console.PrintText("WADs to open: ", false);
  console.PrintNumber(wad_count, true);

  result_.phase = JobPhase::kSources;
  WadList& wad_list = result_.wad_list;
  const SourcePhaseOutcome sources =
      OpenSourceArchives(wad_count, script, files_, console, wad_list,
                         [&observer](int wad) { observer.SourceStarting(wad); });
  if (sources == SourcePhaseOutcome::kRefused) {
    result_.outcome = JobOutcome::kRefused;
    // Starts from the last WAD in the list, which stands if all of them are located; otherwise the
    // first one not located is taken. With WAD 1 located and WAD 2 not, the result is 2.
    result_.refused_source = static_cast<int>(wad_list.size()) - 1;
    for (std::size_t wad = 1; wad < wad_list.size(); ++wad) {
      if (wad_list[wad].state == SourceState::kLocated) continue;
      result_.refused_source = static_cast<int>(wad);
      break;
    }
    result_.phase = JobPhase::kClosing;
    files_.CloseAllFiles();
    // A refused job also ends at kDone, so only the outcome tells it from a complete one.
    result_.phase = JobPhase::kDone;
    return;
  }
  observer.SourcesLocated(wad_list);

  result_.phase = JobPhase::kRules;
  ReadMappingRules(script, kScriptFileNumber, files_, console, wad_list, result_.grid);
  result_.phase = JobPhase::kComposition;
  console.PrintText("Reading COLORMAP data...", false);
  // Needs the source files still open, since the colour maps are read from them here.
  ComposeColormap(result_.grid, ComposedSources(wad_list), files_, result_.colormap);
  console.PrintText("Done.", true);
  // The sources are not needed any more. Closing them before the archive is saved means
  // that no failure can follow once the new archive has replaced the old one.
  result_.phase = JobPhase::kClosing;
  files_.CloseAllFiles();
  result_.phase = JobPhase::kSaving;
  console.PrintText("Saving WAD file RADEZIZ.WAD", true);
  sink.Save(result_.colormap);
  result_.phase = JobPhase::kDone;
  // Set only after the sink has returned: a failing save leaves the phase at kSaving and the
  // outcome at kFailed.
  result_.outcome = JobOutcome::kComplete;
}

}  // namespace radeziz
