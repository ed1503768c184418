// The three contact searches on a 1 MB company web page whose contact block sits near its end, so each
// search walks almost the whole page. Target: at most 20 ms per search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "contactscan/contactscan.h"

namespace {

// Each benchmark builds its page before the timed loop, runs one scanner over it repeatedly, and
// checks the last answer once timing has ended. This size, 1,048,576 bytes, governs the GBK page;
// the UTF-8 page is converted from it and comes out longer, since a Chinese character takes three
// bytes there instead of two.
constexpr std::size_t kPageBytes = 1 << 20;

const char* const kSentences[] = {
    "本公司专业生产各类电子元器件，产品远销欧美及东南亚等地区，深受客户好评。",
    "我们始终坚持质量第一、信誉至上的经营理念，竭诚为新老客户提供优质的服务。",
    "新品上市：高精度温湿度传感器，适用于仓储、农业大棚及机房环境监测。",
    "欢迎各地经销商加盟合作，共同开拓市场，实现互利共赢。",
    "公司通过ISO9001质量管理体系认证，拥有完善的检测设备和售后服务网络。",
    "展会预告：本公司将参加第十八届国际电子展，展位号为3号馆A区。",
};

const char* const kProducts[] = {"温湿度传感器", "工业控制模块", "电源适配器", "液晶显示屏", "继电器"};

// A GBK page, or the same page in UTF-8 declaring its charset when `utf8` is set. With `timestamps`, every
// item also carries a millisecond time stamp, thirteen digits that the phone search must reject.
std::string BuildPage(bool utf8, bool timestamps = false) {
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
      "<title>深圳市华讯电子有限公司 - 产品中心</title>"
      "<link rel=\"stylesheet\" href=\"/static/css/main.css?v=20230412\"></head><body>"
      "<div class=\"header\"><a href=\"/\">首页</a> | <a href=\"/about.html\">关于我们</a></div>";
  // The telephone and fax numbers differ on purpose to the caller: a fax search that returned the
  // telephone number would fail the check in BM_Search.
  const std::string contact =
      "<div class=\"contact_box\">联系人：王经理<br/>电话：0755-88886666<br/>手机：13812345678<br/>"
      "传真：0755-12345678<br/>邮箱：sales@huaxun-dz.com<br/>地址：深圳市南山区科技园南区</div>";
  const std::string footer = "<div class=\"footer\">版权所有 © 深圳市华讯电子有限公司</div></body></html>";
  char item[512];
  // Stops about 4 KB short of the space the contact block needs. One pass adds at most two buffers
  // of 511 characters, so the last one cannot push the contact block past the target size.
  for (int i = 0; page.size() < kPageBytes - contact.size() - 4096; ++i) {
    // The remainders vary the items but keep them plausible: i = 13 gives product 3, price 63 and
    // the date 2023-02-14. Days stop at 28, so every month is valid, and the offset of 3 makes the
    // two sentences of an item differ.
    std::snprintf(
        item, sizeof(item),
        "<div class=\"news_item\"><a href=\"/product/show_%d.html\" target=\"_blank\">%s 型号HX-%04d</a>"
        "<span class=\"price\">￥%d.00</span><span class=\"date\">2023-%02d-%02d</span>"
        "<p>%s%s</p><span class=\"views\">浏览次数：%d</span></div>\n",
        1000 + i, kProducts[i % 5], i % 10000, 50 + i % 900, 1 + i % 12, 1 + i % 28, kSentences[i % 6],
        kSentences[(i + 3) % 6], 37 * i % 100000);
    page += item;
    if (timestamps) {
      // For i = 1 the stamp is 1538000007919, whose first eleven digits alone would look like a
      // mobile number.
      std::snprintf(item, sizeof(item), "<img src=\"/upload/thumb_%d.jpg?t=%lld\"/>\n", i,
                    1538000000000LL + 7919LL * i);
      page += item;
    }
  }
  page += contact;
  while (page.size() < kPageBytes - footer.size()) page += "<p>&nbsp;</p>\n";
  page += footer;
  if (!utf8) return page;
  CGetStrNum converter;
  std::string converted = converter.Convert(page, 936, 65001);
  // The 11 is the length of "charset=gbk". The text must stay in the page's head, because replace
  // throws when find returns npos.
  converted.replace(converted.find("charset=gbk"), 11, "charset=utf-8");
  return converted;
}

using Search = int (CGetStrNum::*)(std::string, std::string&);

void BM_Search(benchmark::State& state, Search search, bool utf8, const char* expected,
               bool timestamps = false) {
  const std::string page = BuildPage(utf8, timestamps);
  CGetStrNum scanner;
  std::string result;
  for (auto _ : state) {
    // The search takes the page by value, so each timed pass includes a copy of it.
    benchmark::DoNotOptimize((scanner.*search)(page, result));
  }
  if (result != expected) state.SkipWithError(("unexpected result " + result).c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}

void BM_Convert(benchmark::State& state) {
  const std::string page = BuildPage(false);
  CGetStrNum scanner;
  for (auto _ : state) benchmark::DoNotOptimize(scanner.Convert(page, 936, 65001));
  // Throughput counts the GBK bytes read, not the longer UTF-8 output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

BENCHMARK_CAPTURE(BM_Search, Phone, &CGetStrNum::HtmlStrDealGetPhone, false, "13812345678")
    ->Unit(benchmark::kMillisecond);
// Thousands of rejected candidates before the number that is returned.
BENCHMARK_CAPTURE(BM_Search, PhoneAfterTimestamps, &CGetStrNum::HtmlStrDealGetPhone, false, "13812345678",
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, Fax, &CGetStrNum::HtmlStrDealGetFax, false, "0755-12345678")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, Email, &CGetStrNum::HtmlStrDealGetEmail, false, "sales@huaxun-dz.com")
    ->Unit(benchmark::kMillisecond);
// The expected number is plain ASCII, so it reads the same in both encodings.
BENCHMARK_CAPTURE(BM_Search, FaxUtf8Page, &CGetStrNum::HtmlStrDealGetFax, true, "0755-12345678")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
