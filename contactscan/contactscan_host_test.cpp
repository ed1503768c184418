// A host program that does not link libcontactscan.so: it loads the library at run time and binds the
// exported, compiler-decorated member names itself, the way a plug-in host does. The class layout and the
// member signatures come from the public header only.
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "contactscan/contactscan.h"

namespace {

// Itanium C++ ABI names of the exported interface.
constexpr char kDefaultConstructor[] = "_ZN10CGetStrNumC1Ev";
constexpr char kCopyConstructor[] = "_ZN10CGetStrNumC1ERKS_";
constexpr char kDestructor[] = "_ZN10CGetStrNumD1Ev";
constexpr char kDeletingDestructor[] = "_ZN10CGetStrNumD0Ev";
constexpr char kCopyAssignment[] = "_ZN10CGetStrNumaSERKS_";
constexpr char kGetPhone[] =
    "_ZN10CGetStrNum19HtmlStrDealGetPhoneENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERS5_";
constexpr char kGetFax[] =
    "_ZN10CGetStrNum17HtmlStrDealGetFaxENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERS5_";
constexpr char kGetEmail[] =
    "_ZN10CGetStrNum19HtmlStrDealGetEmailENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERS5_";
constexpr char kConvert[] = "_ZN10CGetStrNum7ConvertENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEii";
constexpr char kVtable[] = "_ZTV10CGetStrNum";
constexpr char kTypeInfo[] = "_ZTI10CGetStrNum";

std::filesystem::path LibraryPath() {
  const char* build_dir = std::getenv("TALLYVANE_BUILD_DIR");
  if (build_dir != nullptr && *build_dir != '\0')
    return std::filesystem::path(build_dir) / "libcontactscan.so";
  // Test programs live in build/tests/.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "libcontactscan.so";
}

// Pointers to members of the header's class, built from the addresses of the exported functions. In the
// Itanium ABI a pointer to a non-virtual member function is the pair {address, this-adjustment}.
template <typename MemberFunction>
MemberFunction ToMember(void* address) {
  struct {
    void* address;
    std::ptrdiff_t adjustment;
  } raw{address, 0};
  static_assert(sizeof(MemberFunction) == sizeof(raw));
  MemberFunction member;
  std::memcpy(&member, &raw, sizeof(member));
  return member;
}

// Every member of the class, bound by name from a loaded library.
struct BoundInterface {
  void (*construct)(CGetStrNum*);
  void (*copy_construct)(CGetStrNum*, const CGetStrNum*);
  void (*destroy)(CGetStrNum*);
  decltype(&CGetStrNum::operator=) assign;
  decltype(&CGetStrNum::HtmlStrDealGetPhone) get_phone;
  decltype(&CGetStrNum::HtmlStrDealGetFax) get_fax;
  decltype(&CGetStrNum::HtmlStrDealGetEmail) get_email;
  decltype(&CGetStrNum::Convert) convert;
};

class LoadedLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = new std::string(LibraryPath().string());
    // The program is not linked with the library, so nothing has loaded it before this point.
    ASSERT_EQ(dlopen(path_->c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // RTLD_NOW: every symbol the library needs from its own dependencies must resolve at load time.
    handle_ = dlopen(path_->c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_ != nullptr) dlclose(handle_);
    delete path_;
  }

  void* Symbol(const char* name) {
    void* address = dlsym(handle_, name);
    EXPECT_NE(address, nullptr) << name << " is not exported";
    return address;
  }

  BoundInterface Bind() {
    BoundInterface bound{};
    bound.construct = reinterpret_cast<void (*)(CGetStrNum*)>(Symbol(kDefaultConstructor));
    bound.copy_construct =
        reinterpret_cast<void (*)(CGetStrNum*, const CGetStrNum*)>(Symbol(kCopyConstructor));
    bound.destroy = reinterpret_cast<void (*)(CGetStrNum*)>(Symbol(kDestructor));
    bound.assign = ToMember<decltype(bound.assign)>(Symbol(kCopyAssignment));
    bound.get_phone = ToMember<decltype(bound.get_phone)>(Symbol(kGetPhone));
    bound.get_fax = ToMember<decltype(bound.get_fax)>(Symbol(kGetFax));
    bound.get_email = ToMember<decltype(bound.get_email)>(Symbol(kGetEmail));
    bound.convert = ToMember<decltype(bound.convert)>(Symbol(kConvert));
    return bound;
  }

  static std::string* path_;
  static void* handle_;
};

std::string* LoadedLibrary::path_ = nullptr;
void* LoadedLibrary::handle_ = nullptr;

// Calls every search and the conversion on one instance and checks what a host would read back.
void UseEveryMethod(const BoundInterface& bound, CGetStrNum& scanner) {
  const std::string page = "联系人：王经理 手机：13812345678 传真：0755-12345678 邮箱：sales@example.com";
  std::string result = "旧值";
  EXPECT_EQ((scanner.*bound.get_phone)(page, result), 1);
  EXPECT_EQ(result, "13812345678");
  EXPECT_EQ((scanner.*bound.get_phone)("无号码", result), 0);
  EXPECT_EQ(result, "");
  EXPECT_EQ((scanner.*bound.get_fax)(page, result), 1);
  EXPECT_EQ(result, "0755-12345678");
  EXPECT_EQ((scanner.*bound.get_email)(page, result), 1);
  EXPECT_EQ(result, "sales@example.com");
  const std::string utf8 = (scanner.*bound.convert)("传真", 936, 65001);
  EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"传真"));
  EXPECT_EQ((scanner.*bound.convert)(utf8, 65001, 936), "传真");
}

TEST_F(LoadedLibrary, StackInstancesWorkThroughBoundMembers) {
  const BoundInterface bound = Bind();
  ASSERT_FALSE(HasFailure());

  alignas(CGetStrNum) std::byte storage[sizeof(CGetStrNum)];
  alignas(CGetStrNum) std::byte copy_storage[sizeof(CGetStrNum)];
  auto* original = reinterpret_cast<CGetStrNum*>(storage);
  auto* copy = reinterpret_cast<CGetStrNum*>(copy_storage);
  bound.construct(original);
  bound.copy_construct(copy, original);
  UseEveryMethod(bound, *original);
  UseEveryMethod(bound, *copy);
  EXPECT_EQ(&(copy->*bound.assign)(*original), copy);
  UseEveryMethod(bound, *copy);
  bound.destroy(copy);
  bound.destroy(original);
}

TEST_F(LoadedLibrary, HeapInstanceUsesExportedVtable) {
  const BoundInterface bound = Bind();
  void* vtable = Symbol(kVtable);
  void* type_info = Symbol(kTypeInfo);
  Symbol(kDeletingDestructor);
  ASSERT_FALSE(HasFailure());

  auto* scanner = static_cast<CGetStrNum*>(::operator new(sizeof(CGetStrNum)));
  bound.construct(scanner);
  // The object's vtable pointer is the exported table past its offset-to-top and RTTI slots, so a host can
  // rely on the exported type information.
  void* vptr;
  std::memcpy(&vptr, scanner, sizeof(vptr));
  EXPECT_EQ(vptr, static_cast<char*>(vtable) + 2 * sizeof(void*));
  EXPECT_EQ(static_cast<const void*>(&typeid(*scanner)), type_info);
  UseEveryMethod(bound, *scanner);

  alignas(CGetStrNum) std::byte storage[sizeof(CGetStrNum)];
  auto* on_stack = reinterpret_cast<CGetStrNum*>(storage);
  bound.copy_construct(on_stack, scanner);
  EXPECT_EQ(&(scanner->*bound.assign)(*on_stack), scanner);
  UseEveryMethod(bound, *scanner);
  bound.destroy(on_stack);
  // Virtual destruction goes through the library's vtable to its deleting destructor.
  delete scanner;
}

// Collects the names of the symbols the library defines in its dynamic symbol table.
std::vector<std::string> ExportedNames(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof(header));
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    const char* strings = image.data() + sections[section.sh_link].sh_offset;
    for (std::size_t i = 0; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + section.sh_offset + i * sizeof(Elf64_Sym), sizeof(symbol));
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
      names.emplace_back(strings + symbol.st_name);
    }
  }
  return names;
}

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(text.get()) : name;
}

TEST_F(LoadedLibrary, ExportsOnlyTheClass) {
  const std::vector<std::string> names = ExportedNames(*path_);
  EXPECT_GE(names.size(), 11u);
  for (const std::string& name : names) {
    const std::string readable = Demangle(name);
    const bool of_class = readable.starts_with("CGetStrNum::") || readable == "vtable for CGetStrNum" ||
                          readable == "typeinfo for CGetStrNum" || readable == "typeinfo name for CGetStrNum";
    EXPECT_TRUE(of_class) << readable << " is exported";
  }
  // Helpers with external linkage inside the library are not reachable by name.
  EXPECT_EQ(dlsym(handle_, "_ZN11contactscan10LowerAsciiESt17basic_string_viewIcSt11char_traitsIcEE"),
            nullptr);
  EXPECT_EQ(dlsym(handle_, "_ZN11contactscan15ConvertCodePageESt17basic_string_viewIcSt11char_traitsIcEEii"),
            nullptr);
}

}  // namespace
