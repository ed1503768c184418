// Build tool: turns the segment table (gzip of UTF-8 text) into the region files the program reads
// beside itself: addrdat/PPP.dll with one record per segment, and add.dat with the provinces and their
// cities. Usage: make_region_data TABLE.gz OUTPUT_FOLDER
#include <iconv.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("not GBK: " + utf8);
  out.resize(out.size() - dst_left);
  return out;
}

std::vector<std::string> ReadLines(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (!file) throw std::runtime_error(std::string("cannot open ") + path);
  std::string text;
  char buffer[65536];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  gzclose(file);
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::pair<std::string, std::string> SplitOnce(const std::string& text, char separator) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_region_data TABLE.gz OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    std::vector<std::string> lines = ReadLines(argv[1]);
    std::string out_folder = argv[2];
    mkdir(out_folder.c_str(), 0777);
    mkdir((out_folder + "/addrdat").c_str(), 0777);

    std::map<std::string, std::string> carriers;                     // type id -> name (GBK)
    std::map<std::string, std::pair<std::string, std::string>> areas;  // area id -> province, city (GBK)
    std::map<std::string, std::set<std::string>> cities;             // province -> cities
    size_t i = 0;
    while (i < lines.size()) {
      const std::string header = lines[i++];
      std::vector<std::string> block;
      while (i < lines.size() && lines[i] != "----------") block.push_back(lines[i++]);
      ++i;  // the separator
      if (header == "type") {
        for (const std::string& line : block) {
          auto [id, name] = SplitOnce(line, ',');
          carriers[id] = ToGbk(name);
        }
      } else if (header == "area") {
        for (const std::string& line : block) {
          auto [id, place] = SplitOnce(line, ',');
          auto [province, city] = SplitOnce(place, ' ');
          areas[id] = {ToGbk(province), ToGbk(city)};
          cities[areas[id].first].insert(areas[id].second);
        }
      } else if (header.rfind("number-", 0) == 0) {
        std::string prefix = header.substr(7);
        std::ofstream out(out_folder + "/addrdat/" + prefix + ".dll", std::ios::binary);
        int record = 0;
        for (size_t n = 0; n < block.size(); ++n) {
          if (block[n].empty()) continue;
          auto [area, type] = SplitOnce(block[n], ',');
          // The block's line n is the segment PPP followed by n in four digits.
          std::string segment = prefix + std::to_string(10000 + n).substr(1);
          const auto& [province, city] = areas.at(area);
          std::string carrier = carriers.count(type) ? carriers[type] : "-";
          out << ++record << ' ' << segment << ' ' << province << ' ' << city << ' ' << carrier << "\r\n";
        }
      }
    }
    std::ofstream add(out_folder + "/add.dat", std::ios::binary);
    for (const auto& [province, names] : cities) {
      add << province << '*';
      for (const std::string& city : names) add << city << '#';
      add << "\r\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "make_region_data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
