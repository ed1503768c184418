// contactscan: finds the first mobile number, fax number or e-mail address in the text of a web page, and
// converts text between the GBK (936) and UTF-8 (65001) code pages.
//
// All text is bytes in std::string; page texts and results are GBK unless a page declares otherwise.
// The class holds no state: every call is independent, instances are interchangeable, and calls may run on
// several threads at once. The searches report what they found by their return values.
#ifndef CONTACTSCAN_CONTACTSCAN_H_
#define CONTACTSCAN_CONTACTSCAN_H_

#include <string>

#if defined(__GNUC__)
#define CONTACTSCAN_API __attribute__((visibility("default")))
#else
#define CONTACTSCAN_API
#endif

class CONTACTSCAN_API CGetStrNum {
 public:
  CGetStrNum();
  CGetStrNum(const CGetStrNum& other);
  virtual ~CGetStrNum();
  CGetStrNum& operator=(const CGetStrNum& other);

  // First mobile number (13x, 15x or 18x and nine more digits) that is not glued to an ASCII letter or
  // digit. Neighbours are judged at the number's first occurrence in the page, so a number whose first
  // appearance is inside a longer run of digits or letters is never returned.
  // Returns 1 with the number in `result`, or 0 with `result` emptied.
  int HtmlStrDealGetPhone(std::string text, std::string& result);

  // First fax number (area code, "-", six to eight digits) within 28 bytes behind a "传真" keyword (also
  // written "传 真" or "传  真"), or failing that behind the word "fax" in any letter case. A page that
  // declares "charset=utf-8" is converted to GBK first.
  // Returns 1 with the number in `result`, or 0 with `result` left as it was.
  int HtmlStrDealGetFax(std::string text, std::string& result);

  // First e-mail address, without leading or trailing dots.
  // Returns 1 with the address in `result`, or 0 with `result` left as it was.
  int HtmlStrDealGetEmail(std::string text, std::string& result);

  // `text` (read up to its first zero byte) from code page `from_code_page` to `to_code_page`; 936 (GBK)
  // and 65001 (UTF-8) are known. A byte sequence that is not valid in the source code page becomes one
  // U+FFFD, and a character the target cannot hold becomes "?" in GBK. Returns an empty string when either
  // code page is unknown or the conversion cannot be done.
  std::string Convert(std::string text, int from_code_page, int to_code_page);
};

#endif  // CONTACTSCAN_CONTACTSCAN_H_
