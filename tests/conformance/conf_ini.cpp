// INI profiles: sections and keys without case, defaults, lists with double
// NULs, truncation, quotes and blanks, deletion, encodings.
#include <string>

#include "check.h"

namespace conf_ini {

namespace {

typedef std::basic_string<WCHAR> wstr;

wstr In(const WCHAR* name) { return wstr(conf_Folder()) + name; }

void WriteBytes(const wstr& path, const void* bytes, DWORD n) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes, n, &written, nullptr);
  CloseHandle(h);
}

std::string ReadBytes(const wstr& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[1024];
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf, &got, nullptr);
  CloseHandle(h);
  return std::string(buf, got);
}

const char kSample[] =
    "; a comment\r\n"
    "[Header]\r\n"
    "Model Name=Tolv 9000\r\n"
    "  Spaced  =   value with blanks   \r\n"
    "Quoted=\"in quotes\"\r\n"
    "Single='single'\r\n"
    "Number=42abc\r\n"
    "Negative=-7\r\n"
    "Hex=0x1F\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ Second ]\r\n"
    "a=1\r\n"
    "b=2\r\n"
    "bare\r\n"
    "[empty section]\r\n";

wstr Sample() {
  wstr path = In(TEXT("sample.ini"));
  WriteBytes(path, kSample, sizeof kSample - 1);
  return path;
}

}  // namespace

CONF_TEST(Profile, ValuesDefaultsQuotesAndBlanks) {
  wstr file = Sample();
  struct Case {
    const WCHAR* section;
    const WCHAR* key;
    const WCHAR* def;
    const WCHAR* want;
  } cases[] = {
      {TEXT("Header"), TEXT("Model Name"), TEXT("x"), TEXT("Tolv 9000")},
      {TEXT("HEADER"), TEXT("model name"), TEXT("x"), TEXT("Tolv 9000")},
      {TEXT("Header"), TEXT("Spaced"), TEXT("x"), TEXT("value with blanks")},
      {TEXT("Header"), TEXT("Quoted"), TEXT("x"), TEXT("in quotes")},
      {TEXT("Header"), TEXT("Single"), TEXT("x"), TEXT("single")},
      {TEXT("Header"), TEXT("Empty"), TEXT("x"), TEXT("")},
      {TEXT("Header"), TEXT("Missing"), TEXT("fallback"), TEXT("fallback")},
      {TEXT("Header"), TEXT("Missing"), TEXT("trailing   "), TEXT("trailing")},
      {TEXT("Header"), TEXT("Missing"), nullptr, TEXT("")},
      {TEXT("second"), TEXT("B"), TEXT("x"), TEXT("2")},
      {TEXT("Nope"), TEXT("a"), TEXT("d"), TEXT("d")},
      {TEXT("Second"), TEXT("bare"), TEXT("d"), TEXT("d")},
  };
  for (const auto& c : cases) {
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringW(c.section, c.key, c.def, buf, 64, file.c_str());
    CHECK_WSTR(buf, c.want);
    CHECK_EQ(n, (DWORD)wstr(c.want).size());
  }
  WCHAR buf[8];
  CHECK_EQ(GetPrivateProfileStringW(TEXT("x"), TEXT("y"), TEXT("d"), buf, 8, In(TEXT("nofile.ini")).c_str()), (DWORD)1);
  CHECK_WSTR(buf, TEXT("d"));
  CHECK_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A file in a folder that does not exist: the default, and why.
  CHECK_EQ(GetPrivateProfileStringW(TEXT("x"), TEXT("y"), TEXT("d"), buf, 8, In(TEXT("nofolder\\a.ini")).c_str()),
           (DWORD)1);
  CHECK_WSTR(buf, TEXT("d"));
  CHECK_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

CONF_TEST(Profile, Integers) {
  wstr file = Sample();
  CHECK_EQ(GetPrivateProfileIntW(TEXT("Second"), TEXT("a"), 9, file.c_str()), (UINT)1);
  CHECK_EQ(GetPrivateProfileIntW(TEXT("Header"), TEXT("Number"), 9, file.c_str()), (UINT)42);
  CHECK_EQ(GetPrivateProfileIntW(TEXT("Header"), TEXT("Hex"), 9, file.c_str()), (UINT)31);
  CHECK_EQ(GetPrivateProfileIntW(TEXT("Header"), TEXT("Model Name"), 9, file.c_str()), (UINT)0);
  CHECK_EQ(GetPrivateProfileIntW(TEXT("Header"), TEXT("Missing"), 9, file.c_str()), (UINT)9);
}

CONF_TEST(Profile, ListsEndWithTwoNuls) {
  wstr file = Sample();
  WCHAR buf[128];
  const WCHAR names[] = TEXT("Header\0Second\0empty section\0");
  DWORD n = GetPrivateProfileSectionNamesW(buf, 128, file.c_str());
  CHECK_EQ(n, (DWORD)(sizeof names / sizeof names[0] - 1));
  CHECK_MEM(buf, names, sizeof names);
  CHECK_EQ(GetPrivateProfileStringW(nullptr, nullptr, TEXT("ignored"), buf, 128, file.c_str()), n);
  CHECK_MEM(buf, names, sizeof names);

  // A bare word is a line of its section but no key.
  const WCHAR keys[] = TEXT("a\0b\0");
  n = GetPrivateProfileStringW(TEXT("SECOND"), nullptr, TEXT("ignored"), buf, 128, file.c_str());
  CHECK_EQ(n, (DWORD)4);
  CHECK_MEM(buf, keys, sizeof keys);

  const WCHAR section[] = TEXT("a=1\0b=2\0bare\0");
  n = GetPrivateProfileSectionW(TEXT("second"), buf, 128, file.c_str());
  CHECK_EQ(n, (DWORD)13);
  CHECK_MEM(buf, section, sizeof section);

  // A section without keys, or none at all: an empty list.
  buf[0] = buf[1] = 'x';
  CHECK_EQ(GetPrivateProfileSectionW(TEXT("empty section"), buf, 128, file.c_str()), (DWORD)0);
  CHECK_EQ(buf[0], (WCHAR)0);
  CHECK_EQ(GetPrivateProfileSectionW(TEXT("absent"), buf, 128, file.c_str()), (DWORD)0);
  CHECK_EQ(buf[0], (WCHAR)0);

  // A comment inside a section is no line of it.
  const char commented[] = "[C]\r\n;note=1\r\nk=2\r\n";
  wstr other = In(TEXT("commented.ini"));
  WriteBytes(other, commented, sizeof commented - 1);
  const WCHAR only[] = TEXT("k=2\0");
  CHECK_EQ(GetPrivateProfileSectionW(TEXT("C"), buf, 128, other.c_str()), (DWORD)4);
  CHECK_MEM(buf, only, sizeof only);
}

CONF_TEST(Profile, Truncation) {
  wstr file = Sample();
  WCHAR buf[16];
  // A value: size - 1 characters and a NUL.
  CHECK_EQ(GetPrivateProfileStringW(TEXT("Header"), TEXT("Model Name"), TEXT(""), buf, 5, file.c_str()), (DWORD)4);
  CHECK_WSTR(buf, TEXT("Tolv"));
  CHECK_EQ(GetPrivateProfileStringW(TEXT("Header"), TEXT("Missing"), TEXT("defaultvalue"), buf, 4, file.c_str()), (DWORD)3);
  CHECK_WSTR(buf, TEXT("def"));
  // Lists: size - 2, ended by two NULs.
  DWORD n = GetPrivateProfileSectionNamesW(buf, 10, file.c_str());
  CHECK_EQ(n, (DWORD)8);
  CHECK_EQ(buf[8], (WCHAR)0);
  CHECK_EQ(buf[9], (WCHAR)0);
  CHECK_MEM(buf, TEXT("Header\0S"), 8 * sizeof(WCHAR));
  n = GetPrivateProfileSectionW(TEXT("Second"), buf, 7, file.c_str());
  CHECK_EQ(n, (DWORD)5);
  CHECK_MEM(buf, TEXT("a=1\0b\0"), 7 * sizeof(WCHAR));
  n = GetPrivateProfileStringW(TEXT("Second"), nullptr, nullptr, buf, 3, file.c_str());
  CHECK_EQ(n, (DWORD)1);
  CHECK_EQ(buf[0], (WCHAR)'a');
  CHECK_EQ(buf[1], (WCHAR)0);
  CHECK_EQ(buf[2], (WCHAR)0);
}

CONF_TEST(Profile, WritesCreateReplaceAndDelete) {
  wstr file = In(TEXT("written.ini"));
  CHECK(WritePrivateProfileStringW(TEXT("Header"), TEXT("Model Name"), TEXT("Tolv"), file.c_str()));
  CHECK(WritePrivateProfileStringW(TEXT("Header"), TEXT("DRVVersion"), TEXT("260"), file.c_str()));
  CHECK(WritePrivateProfileStringW(TEXT("12"), TEXT("Data"), TEXT("5"), file.c_str()));
  CHECK(WritePrivateProfileStringW(TEXT("HEADER"), TEXT("model name"), TEXT("Other"), file.c_str()));
  CHECK(WritePrivateProfileStringW(TEXT("header"), TEXT("Added"), TEXT("x"), file.c_str()));

  WCHAR buf[64];
  GetPrivateProfileStringW(TEXT("Header"), TEXT("Model Name"), TEXT(""), buf, 64, file.c_str());
  CHECK_WSTR(buf, TEXT("Other"));
  const WCHAR keys[] = TEXT("Model Name\0DRVVersion\0Added\0");
  GetPrivateProfileStringW(TEXT("Header"), nullptr, nullptr, buf, 64, file.c_str());
  CHECK_MEM(buf, keys, sizeof keys);
  const WCHAR sections[] = TEXT("Header\0" "12\0");
  GetPrivateProfileSectionNamesW(buf, 64, file.c_str());
  CHECK_MEM(buf, sections, sizeof sections);
  CHECK_EQ(GetPrivateProfileIntW(TEXT("12"), TEXT("Data"), 0, file.c_str()), (UINT)5);

  // A null value deletes the key, a null key the section.
  CHECK(WritePrivateProfileStringW(TEXT("Header"), TEXT("drvversion"), nullptr, file.c_str()));
  CHECK_EQ(GetPrivateProfileStringW(TEXT("Header"), TEXT("DRVVersion"), TEXT("gone"), buf, 64, file.c_str()), (DWORD)4);
  CHECK(WritePrivateProfileStringW(TEXT("12"), nullptr, nullptr, file.c_str()));
  const WCHAR left[] = TEXT("Header\0");
  GetPrivateProfileSectionNamesW(buf, 64, file.c_str());
  CHECK_MEM(buf, left, sizeof left);
  // Deleting what is not there succeeds.
  CHECK(WritePrivateProfileStringW(TEXT("None"), TEXT("k"), nullptr, file.c_str()));
  CHECK(WritePrivateProfileStringW(TEXT("None"), nullptr, nullptr, file.c_str()));

  // Lines are written as key=value with CR LF.
  CHECK(ReadBytes(file) == "[Header]\r\nModel Name=Other\r\nAdded=x\r\n");

  // No file is made in a missing folder.
  CHECK(!WritePrivateProfileStringW(TEXT("s"), TEXT("k"), TEXT("v"), In(TEXT("nofolder\\x.ini")).c_str()));
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
}

CONF_TEST(Profile, Utf16FilesStayUtf16) {
  wstr file = In(TEXT("wide.ini"));
  const unsigned char bytes[] = {0xFF, 0xFE, '[', 0, 'S', 0, ']', 0, '\r', 0, '\n', 0, 'k', 0, '=', 0,
                                 0xE9, 0, 0x16, 0x04, '\r', 0, '\n', 0};
  WriteBytes(file, bytes, sizeof bytes);
  WCHAR buf[16];
  CHECK_EQ(GetPrivateProfileStringW(TEXT("s"), TEXT("K"), TEXT(""), buf, 16, file.c_str()), (DWORD)2);
  const WCHAR want[] = {0xE9, 0x416, 0};
  CHECK_WSTR(buf, want);
  const WCHAR value[] = {'v', 0x416, 0};
  CHECK(WritePrivateProfileStringW(TEXT("S"), TEXT("n"), value, file.c_str()));
  std::string raw = ReadBytes(file);
  CHECK(raw.size() > 2 && (unsigned char)raw[0] == 0xFF && (unsigned char)raw[1] == 0xFE);
  CHECK_EQ(GetPrivateProfileStringW(TEXT("S"), TEXT("n"), TEXT(""), buf, 16, file.c_str()), (DWORD)2);
  CHECK_WSTR(buf, value);
}

CONF_TEST(Profile, AnsiFilesUseTheCodePage) {
  wstr file = In(TEXT("ansi.ini"));
  const char bytes[] = "[S]\r\nk=caf\xE9\r\n";
  WriteBytes(file, bytes, sizeof bytes - 1);
  WCHAR buf[16];
  GetPrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT(""), buf, 16, file.c_str());
  WCHAR want[] = {'c', 'a', 'f', 0, 0};
  MultiByteToWideChar(CP_ACP, 0, "\xE9", 1, want + 3, 1);
  CHECK_WSTR(buf, want);
  CHECK(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), want, file.c_str()));
  CHECK(ReadBytes(file) == "[S]\r\nk=caf\xE9\r\n");
}

CONF_TEST(Profile, BareNamesLiveInTheWindowsFolder) {
  CHECK(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("v"), TEXT("tolvconf.ini")));
  WCHAR win[MAX_PATH];
  GetWindowsDirectoryW(win, MAX_PATH);
  wstr path = wstr(win) + TEXT("\\tolvconf.ini");
  CHECK(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
  WCHAR buf[8];
  GetPrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT(""), buf, 8, path.c_str());
  CHECK_WSTR(buf, TEXT("v"));
  DeleteFileW(path.c_str());
}

// A NUL byte inside a line ends what the line says: the value and its count
// stop there, the rest of the line is passed over and the lines after it are
// read. (One NUL a file: a file with more may be taken for UTF-16.)
CONF_TEST(Profile, NulInsideALineEndsTheLine) {
  const std::string head = "[H]\r\nA=1\r\nB=22\r\nC=333\r\nDDDD=4444\r\n";
  const struct {
    std::string line;
    const WCHAR* key;
    const WCHAR* want;
  } cases[] = {
      {std::string("Name=\0Weekly", 12), TEXT("Name"), TEXT("")},
      {std::string("Name=ab\0cd", 10), TEXT("Name"), TEXT("ab")},
      {std::string("\0Name=ab", 8), TEXT("Name"), TEXT("d")},
  };
  for (const auto& c : cases) {
    wstr file = In(TEXT("zero.ini"));
    const std::string bytes = head + c.line + "\r\nNext=1\r\n";
    WriteBytes(file, bytes.data(), (DWORD)bytes.size());
    WCHAR buf[16];
    DWORD n = GetPrivateProfileStringW(TEXT("H"), c.key, TEXT("d"), buf, 16, file.c_str());
    CHECK_WSTR(buf, c.want);
    CHECK_EQ(n, (DWORD)wstr(c.want).size());
    n = GetPrivateProfileStringW(TEXT("H"), TEXT("Next"), TEXT("d"), buf, 16, file.c_str());
    CHECK_WSTR(buf, TEXT("1"));
  }
}

}  // namespace conf_ini
