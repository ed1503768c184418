// Throughput of the image fingerprint library on page files of the size the typesetter produces for long
// documents, and of its image digest against the system's md5sum on the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vellumark/vellumark.h"

namespace {

constexpr size_t kPageSize = 100u << 20;
constexpr int kImageReferences = 1000;
constexpr int kImageFiles = 10;
constexpr size_t kImageFileSize = 8192;
constexpr size_t kLargeImageSize = 200u << 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The generated files live in one folder under /tmp, removed when the program ends.
class Workspace {
 public:
  Workspace() {
    std::string pattern = "/tmp/vellumark_bench.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~Workspace() { std::filesystem::remove_all(dir_); }
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

// Writes `size` bytes produced line by line by `next_line`, without holding the file in memory.
template <typename NextLine>
void WriteLines(const std::string& path, size_t size, NextLine next_line) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::string chunk, line;
  size_t written = 0;
  for (size_t index = 0; written < size; ++index) {
    line = next_line(index, written);
    chunk += line;
    written += line.size();
    if (chunk.size() >= (1u << 20)) {
      std::fwrite(chunk.data(), 1, chunk.size(), file);
      chunk.clear();
    }
  }
  std::fwrite(chunk.data(), 1, chunk.size(), file);
  std::fclose(file);
}

// A page of ordinary drawing lines after a 41 KB prolog, with the image references spread evenly over it
// in the four forms the typesetter writes (and the procedure lines after the BMP and JPEG ones).
const std::string& PageFile() {
  static const std::string path = [] {
    const std::string images = Files() / "images";
    std::filesystem::create_directory(images);
    const char* extensions[] = {"dat", "eps", "bmp", "jpg"};
    for (int i = 0; i < kImageFiles; ++i) {
      std::string name = images + "/img" + std::to_string(i) + "." + extensions[i % 4];
      WriteLines(name, kImageFileSize, [i](size_t, size_t) { return std::string(64, char('a' + i)); });
    }
    const std::string page = Files() / "page.ps";
    const size_t body_start = 42000, spacing = (kPageSize - body_start) / kImageReferences;
    size_t next_reference = body_start;
    int reference = 0;
    WriteLines(page, kPageSize, [&](size_t index, size_t written) -> std::string {
      if (index == 0) return "%!PS-Adobe-3.0\n%%Creator:(Plexoria)\n";
      if (written < body_start) return "% prolog: /ED {exch def} bind def /BD {bind def} bind def\n";
      if (written >= next_reference && reference < kImageReferences) {
        next_reference += spacing;
        int image = reference++ % kImageFiles;
        std::string path = images + "/img" + std::to_string(image) + "." + extensions[image % 4];
        switch (image % 4) {
          case 0:
            return "/DataSource0 (" + path + ") (r) file def\n";
          case 1:
            return "/imgdata (" + path + ") (r) file def imgdata setfileposition\n";
          case 2:
            return "(" + path + ") (r) file bopenfile {closefile} if\n0 0 100 100 bmpproc\n";
          default:
            return "(" + path + ") (r) file bopenfile {closefile pop} if\n0 0 100 100 jpegproc\n";
        }
      }
      return "1.000 0 0 1.000 " + std::to_string(index % 600) + " 540.25 Tm (Lorem ipsum dolor) Tj\n";
    });
    return page;
  }();
  return path;
}

double MaxRssMegabytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_CopyPage(benchmark::State& state) {
  const std::string& page = PageFile();
  const std::vector<std::string> no_folders;
  for (auto _ : state) {
    std::string message;
    if (!Vellumark(page, Files() / "copy.ps", &no_folders, &message)) state.SkipWithError("copy failed");
    // Every reference must have been fingerprinted, or the figure would be that of a plain copy.
    size_t fingerprinted = 0;
    for (size_t at = message.find("已加入指纹"); at != std::string::npos;
         at = message.find("已加入指纹", at + 1)) {
      ++fingerprinted;
    }
    if (fingerprinted != kImageReferences) state.SkipWithError("not every image was fingerprinted");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPageSize));
  state.counters["images"] = kImageReferences;
  state.counters["image_bytes_digested"] = kImageReferences * static_cast<double>(kImageFileSize);
  state.counters["max_rss_MB"] = MaxRssMegabytes();
  std::filesystem::remove(Files() / "copy.ps");
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One reference to a 200 MB image: the call's time is the digest's. md5sum runs on the same (cached)
// file for comparison; both are the best of their runs.
void BM_ImageDigestVsMd5sum(benchmark::State& state) {
  const std::string image = Files() / "large.jpg";
  WriteLines(image, kLargeImageSize, [](size_t index, size_t) { return std::string(4096, char(index * 7)); });
  const std::string page = Files() / "one_image.ps";
  {
    std::string text = "%!PS-Adobe-3.0\n";
    while (text.size() <= 41000) text += "% prolog line of a page with one large image\n";
    text += "(" + image + ") (r) file bopenfile {closefile pop} if\n0 0 100 100 jpegproc\n";
    std::FILE* file = std::fopen(page.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  const std::vector<std::string> no_folders;
  double best = 1e9;
  for (auto _ : state) {
    std::string message;
    Clock::time_point start = Clock::now();
    if (!Vellumark(page, Files() / "one_image_copy.ps", &no_folders, &message) || message.empty()) {
      state.SkipWithError("digest failed");
    }
    double seconds = Seconds(Clock::now() - start);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  double md5sum_best = 1e9;
  const std::string command = "md5sum '" + image + "' > /dev/null";
  for (int run = 0; run < 3; ++run) {
    Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
    md5sum_best = std::min(md5sum_best, Seconds(Clock::now() - start));
  }
  const double megabytes = kLargeImageSize / double(1u << 20);
  state.counters["vellumark_MBps"] = megabytes / best;
  state.counters["md5sum_MBps"] = megabytes / md5sum_best;
  state.counters["speed_vs_md5sum"] = md5sum_best / best;
  std::filesystem::remove(image);
  std::filesystem::remove(Files() / "one_image_copy.ps");
}
BENCHMARK(BM_ImageDigestVsMd5sum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;  // the workspace's destructor removes the generated files
}
