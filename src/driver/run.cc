/*
 * Runs one job and turns its outcome into an exit status and lines on standard error. Run switches
 * the break key off, lets the job work with a sink and an observer, then hands a failed job to
 * ReportFailure and any other to EndRun, which explains a refusal. A failure while ending the run
 * is reported like one in the job. RunContext refers into the job, so the reports are made while
 * the job still exists.
 */
#include "driver/run.h"

#include <new>
#include <optional>

#include "base/failure.h"
#include "console/console.h"
#include "driver/diagnostics.h"
#include "driver/failure_report.h"

namespace radeziz {

namespace {

// Warns on standard error, once every source is open, of a COLORMAP lump that is too short.
class RunObserver : public JobObserver {
 public:
  RunObserver(const Job& job, Console& console) : job_(&job), console_(&console) {}
  void SourcesLocated(const WadList& wad_list) override {
    // Taken here and not in the constructor: the observer is made before the job runs, when no
    // script is open yet.
    const RunContext context = RunContext::Of(*job_);
    // Sources count from 1, as in the script, where 0 stands for the identity.
    for (int wad = 1; wad < static_cast<int>(wad_list.size()); ++wad) {
      if (auto warning = ShortColormapWarning(wad, context)) console_->WriteErrorLine(*warning);
    }
  }

 private:
  const Job* job_;
  Console* console_;
};

// Says on standard error why a source was refused, and what may be behind it.
void ExplainRefusal(const RunContext& context, Console& console, FileReader& reader,
                    Environment& environment) {
  const WadList& wad_list = context.result.wad_list;
  for (std::size_t wad = 1; wad < wad_list.size(); ++wad) {
    SourceState state = wad_list[wad].state;
    if (state == SourceState::kLocated || state == SourceState::kNotReached) continue;
    console.WriteErrorLine(RefusalDiagnostic(static_cast<int>(wad), context, reader, environment));
  }
  if (auto hint = LineEndHint(context)) console.WriteErrorLine(*hint);
}

// The end of every run that does not fail; the job has closed every file.
int EndRun(const RunContext& context, Console& console, FileReader& reader,
           Environment& environment) {
  // Before the explanation, so that it follows what the console has printed.
  console.Flush();
  if (context.result.outcome == JobOutcome::kRefused) {
    ExplainRefusal(context, console, reader, environment);
    return kExitRefused;
  }
  return kExitComplete;
}

int ReportFailure(const RunFailure& failure, const RunContext& context, Console& console,
                  FileTable& files, Terminal& terminal) {
  std::vector<std::string> diagnostics = {FailureDiagnostic(failure, context)};
  if (auto left = LeftBehindDiagnostic(failure)) diagnostics.push_back(*left);
  if (auto hint = LineEndHint(context)) diagnostics.push_back(*hint);
  return FailRun(failure, diagnostics, console, files, terminal);
}

}  // namespace

int Run(Platform& platform, const std::vector<std::string>& arguments) {
  platform.break_key.SwitchOff();
  // Each path below sets this. The inner scope destroys the job and the console before the break
  // key is restored.
  int status;
  {
    Console console = Console::ForTerminal(platform.terminal);
    Job job(platform.file_system, console);
    RunObserver observer(job, console);
    ArchiveFileSink sink(platform.file_system);
    const JobResult& result = job.Run(CommandLineText(arguments), sink, observer);
    const RunContext context = RunContext::Of(job);
    if (result.outcome == JobOutcome::kFailed) {
      status = ReportFailure(*result.failure, context, console, job.files(), platform.terminal);
    } else {
      // The nesting matters: Fail throws from inside the inner handler, and a handler beside that
      // one would not catch it. The outer one does, so running out of memory here ends as an
      // ordinary failure with number 7.
      try {
        try {
          status = EndRun(context, console, platform.file_system, platform.environment);
          // Reached only when EndRun has returned; if this line fails, the outer handler replaces
          // the status.
          if (sink.warning()) console.WriteErrorLine(SaveWarningDiagnostic(*sink.warning()));
        } catch (const std::bad_alloc&) {
          Fail(FailureNumber::kOutOfMemory);
        }
      } catch (const RunFailure& failure) {
        status = ReportFailure(failure, context, console, job.files(), platform.terminal);
      }
    }
  }
  platform.break_key.Restore();
  return status;
}

}  // namespace radeziz
