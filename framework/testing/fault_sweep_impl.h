#pragma once

// The template of SweepFaults (framework/testing/fault_injecting_file_system.h).

#include <gtest/gtest.h>

template <typename Result>
int64_t SweepFaults(FaultInjectingFileSystem& fs, const std::vector<FaultInjectingFileSystem::Fault>& faults,
                    const std::function<void()>& prepare, const std::function<Result()>& run,
                    const std::function<void(const Result&, const FaultPoint&)>& check) {
  ScopedFileSystem installed(fs);
  prepare();
  fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
  const Result clean = run();
  const int64_t calls = fs.calls();
  const std::vector<std::string> log = fs.log();
  check(clean, FaultPoint{0, FaultInjectingFileSystem::Fault::kError, "(no fault)"});
  EXPECT_GT(calls, 0) << "the operation made no file-system call: nothing to sweep";
  for (int64_t call = 1; call <= calls; ++call) {
    for (FaultInjectingFileSystem::Fault fault : faults) {
      // Only the run meets the fault: the files are set up and looked at through the same file system,
      // and a crash of the run before must not fail them, nor a fault the run never reached.
      fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
      prepare();
      fs.FailCall(call, fault);
      const Result result = run();
      fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
      const FaultPoint point{call, fault, log[static_cast<size_t>(call - 1)]};
      SCOPED_TRACE(point.ToString());
      check(result, point);
    }
  }
  fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
  return calls;
}
