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

// Names as the program needs them. The table lists some places twice, under a short name and under
// their full one (延边 and 延边朝鲜族自治州): the short name becomes the full one. Then no city name is
// found inside another place's "province::city" text, since the segment picker collects a city's segments
// by that search: the few short names that other names hold get their full names too. A "/" cannot be
// part of a file name, and the export by region names its files after the cities.
class PlaceNames {
 public:
  void Add(const std::string& province, const std::string& city) { cities_[province].insert(city); }

  // The name to use for `city` of `province` (UTF-8 in, UTF-8 out).
  std::string City(const std::string& province, const std::string& city) const {
    static const std::map<std::pair<std::string, std::string>, std::string> kFullNames = {
        {{"吉林", "吉林"}, "吉林市"},  // else it is found in every "吉林::..." text
        {{"辽宁", "鞍山"}, "鞍山市"},  // else it is found in "安徽::马鞍山"
    };
    std::string name = city;
    if (auto full = kFullNames.find({province, city}); full != kFullNames.end()) name = full->second;
    std::string longer;
    for (const std::string& other : cities_.at(province)) {
      if (other.size() > city.size() && other.compare(0, city.size(), city) == 0) {
        if (!longer.empty()) return Clean(name);  // two candidates: not clearly the same place
        longer = other;
      }
    }
    return Clean(longer.empty() ? name : longer);
  }

 private:
  static std::string Clean(std::string name) {
    for (size_t at; (at = name.find('/')) != std::string::npos;) name.replace(at, 1, "、");
    return name;
  }

  std::map<std::string, std::set<std::string>> cities_;
};

struct Block {
  std::string header;
  std::vector<std::string> lines;
};

std::vector<Block> Blocks(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  size_t i = 0;
  while (i < lines.size()) {
    Block block{lines[i++], {}};
    while (i < lines.size() && lines[i] != "----------") block.lines.push_back(lines[i++]);
    ++i;  // the separator
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_region_data TABLE.gz OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    std::vector<Block> blocks = Blocks(ReadLines(argv[1]));
    std::string out_folder = argv[2];
    mkdir(out_folder.c_str(), 0777);
    mkdir((out_folder + "/addrdat").c_str(), 0777);

    std::map<std::string, std::string> carriers;                       // type id -> name (GBK)
    std::map<std::string, std::pair<std::string, std::string>> areas;  // area id -> province, city (UTF-8)
    PlaceNames names;
    for (const Block& block : blocks) {
      for (const std::string& line : block.lines) {
        auto [id, value] = SplitOnce(line, ',');
        if (block.header == "type") carriers[id] = ToGbk(value);
        if (block.header == "area") {
          areas[id] = SplitOnce(value, ' ');
          names.Add(areas[id].first, areas[id].second);
        }
      }
    }
    std::map<std::string, std::pair<std::string, std::string>> gbk_areas;  // area id -> province, city
    std::map<std::string, std::set<std::string>> cities;                   // province -> cities (GBK)
    for (const auto& [id, place] : areas) {
      gbk_areas[id] = {ToGbk(place.first), ToGbk(names.City(place.first, place.second))};
      cities[gbk_areas[id].first].insert(gbk_areas[id].second);
    }
    for (const Block& block : blocks) {
      if (block.header.rfind("number-", 0) != 0) continue;
      std::string prefix = block.header.substr(7);
      std::ofstream out(out_folder + "/addrdat/" + prefix + ".dll", std::ios::binary);
      int record = 0;
      for (size_t n = 0; n < block.lines.size(); ++n) {
        if (block.lines[n].empty()) continue;
        auto [area, type] = SplitOnce(block.lines[n], ',');
        // The block's line n is the segment PPP followed by n in four digits.
        std::string segment = prefix + std::to_string(10000 + n).substr(1);
        const auto& [province, city] = gbk_areas.at(area);
        std::string carrier = carriers.count(type) ? carriers[type] : "-";
        out << ++record << ' ' << segment << ' ' << province << ' ' << city << ' ' << carrier << "\r\n";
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
