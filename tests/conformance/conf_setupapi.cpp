// SetupAPI INF reading: the file style, sections and keys without case,
// quoting, comments, continued lines, [Strings] substitution, encodings, and
// the buffer rules of SetupGetStringFieldW.
#include "check.h"

#include <setupapi.h>

#include <string>

namespace conf_setupapi {

namespace {

typedef std::basic_string<WCHAR> wstr;

wstr In(const WCHAR* name) { return wstr(conf_Folder()) + name; }

wstr WriteInf(const WCHAR* name, const void* bytes, DWORD n) {
  wstr path = In(name);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes, n, &written, nullptr);
  CloseHandle(h);
  return path;
}

const char kSample[] =
    "; the driver's INF\r\n"
    "[Version]\r\n"
    "Signature=\"$Windows NT$\"\r\n"
    "Class=Printer\r\n"
    "\r\n"
    "[NVCoInfo]\r\n"
    "RegDriverRootPath = \"SOFTWARE\\Tolv\\Driver\"   ; where the driver keeps its values\r\n"
    "OriginalInfSourcePath=C:\\Source Disk\\Drivers\r\n"
    "Fields = one , \"two, quoted\" ,three\r\n"
    "Joined=\"say \"\"hi\"\"\"\r\n"
    "Continued=first,\\\r\n"
    "   second\r\n"
    "Named=%Company% Printer,%%percent\r\n"
    "Unknown=%NoSuchString%\r\n"
    "\r\n"
    "[Strings]\r\n"
    "company=\"Tolv Works\"\r\n";

HINF OpenSample() {
  wstr path = WriteInf(TEXT("sample.inf"), kSample, sizeof kSample - 1);
  UINT errorLine = 99;
  HINF inf = SetupOpenInfFileW(path.c_str(), nullptr, INF_STYLE_WIN4, &errorLine);
  CHECK(inf != INVALID_HANDLE_VALUE);
  return inf;
}

wstr Field(HINF inf, const WCHAR* section, const WCHAR* key, DWORD index) {
  INFCONTEXT context;
  if (!SetupFindFirstLineW(inf, section, key, &context)) return TEXT("<no line>");
  WCHAR buffer[256];
  if (!SetupGetStringFieldW(&context, index, buffer, 256, nullptr)) return TEXT("<no field>");
  return buffer;
}

void CheckField(HINF inf, const WCHAR* section, const WCHAR* key, DWORD index, const WCHAR* expected) {
  wstr got = Field(inf, section, key, index);
  CHECK_WSTR(got.c_str(), expected);
}

}  // namespace

CONF_TEST(SetupApi, FieldsQuotingAndSubstitution) {
  HINF inf = OpenSample();
  CheckField(inf, TEXT("NVCoInfo"), TEXT("RegDriverRootPath"), 1, TEXT("SOFTWARE\\Tolv\\Driver"));
  CheckField(inf, TEXT("nvcoinfo"), TEXT("REGDRIVERROOTPATH"), 1, TEXT("SOFTWARE\\Tolv\\Driver"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("OriginalInfSourcePath"), 1, TEXT("C:\\Source Disk\\Drivers"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Fields"), 0, TEXT("Fields"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Fields"), 1, TEXT("one"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Fields"), 2, TEXT("two, quoted"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Fields"), 3, TEXT("three"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Joined"), 1, TEXT("say \"hi\""));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Continued"), 2, TEXT("second"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Named"), 1, TEXT("Tolv Works Printer"));
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Named"), 2, TEXT("%percent"));

  INFCONTEXT context;
  CHECK(SetupFindFirstLineW(inf, TEXT("NVCoInfo"), TEXT("Fields"), &context));
  CHECK_EQ(SetupGetFieldCount(&context), 3u);
  CHECK(SetupFindFirstLineW(inf, TEXT("NVCoInfo"), nullptr, &context));
  WCHAR key[64];
  CHECK(SetupGetStringFieldW(&context, 0, key, 64, nullptr));
  CHECK_WSTR(key, TEXT("RegDriverRootPath"));
  CHECK(SetupFindNextLine(&context, &context));
  CHECK(SetupGetStringFieldW(&context, 0, key, 64, nullptr));
  CHECK_WSTR(key, TEXT("OriginalInfSourcePath"));
  CHECK_EQ(SetupGetLineCountW(inf, TEXT("NVCoInfo")), 7L);
  SetupCloseInfFile(inf);
}

CONF_TEST(SetupApi, MissingLinesAndSections) {
  HINF inf = OpenSample();
  INFCONTEXT context;
  SetLastError(0);
  CHECK(!SetupFindFirstLineW(inf, TEXT("NVCoInfo"), TEXT("NoSuchKey"), &context));
  CHECK_LASTERROR(ERROR_LINE_NOT_FOUND);
  CHECK(!SetupFindFirstLineW(inf, TEXT("NoSuchSection"), TEXT("RegDriverRootPath"), &context));
  CHECK_LASTERROR(ERROR_LINE_NOT_FOUND);
  // A key is only what stands before '=' in its own section.
  CHECK(!SetupFindFirstLineW(inf, TEXT("Version"), TEXT("RegDriverRootPath"), &context));
  SetupCloseInfFile(inf);
}

CONF_TEST(SetupApi, StringFieldBufferRules) {
  HINF inf = OpenSample();
  INFCONTEXT context;
  CHECK(SetupFindFirstLineW(inf, TEXT("NVCoInfo"), TEXT("OriginalInfSourcePath"), &context));
  const DWORD need = 23;  // "C:\Source Disk\Drivers" and the terminator
  DWORD required = 0;
  CHECK(SetupGetStringFieldW(&context, 1, nullptr, 0, &required));
  CHECK_EQ(required, need);
  WCHAR small[8] = {};
  required = 0;
  SetLastError(0);
  CHECK(!SetupGetStringFieldW(&context, 1, small, need - 1, &required));
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK_EQ(required, need);
  WCHAR exact[23];
  CHECK(SetupGetStringFieldW(&context, 1, exact, need, &required));
  CHECK_WSTR(exact, TEXT("C:\\Source Disk\\Drivers"));
  // A field beyond the line fails; its last error is not part of the rule
  // (Wine leaves it untouched).
  CHECK(!SetupGetStringFieldW(&context, 2, exact, need, &required));
  SetupCloseInfFile(inf);
}

CONF_TEST(SetupApi, FileStyleAndEncoding) {
  const char noVersion[] = "[NVCoInfo]\r\nRegDriverRootPath=x\r\n";
  wstr path = WriteInf(TEXT("old.inf"), noVersion, sizeof noVersion - 1);
  SetLastError(0);
  CHECK(SetupOpenInfFileW(path.c_str(), nullptr, INF_STYLE_WIN4, nullptr) == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_WRONG_INF_STYLE);

  SetLastError(0);
  CHECK(SetupOpenInfFileW(In(TEXT("missing.inf")).c_str(), nullptr, INF_STYLE_WIN4, nullptr) == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);

  // UTF-16 with its byte-order mark.
  const wstr text = TEXT("\xFEFF[Version]\r\nSignature=$Chicago$\r\n[NVCoInfo]\r\nName=Gr\x00FC\x00DF Gott\r\n");
  path = WriteInf(TEXT("unicode.inf"), text.data(), static_cast<DWORD>(text.size() * sizeof(WCHAR)));
  HINF inf = SetupOpenInfFileW(path.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
  CHECK(inf != INVALID_HANDLE_VALUE);
  CheckField(inf, TEXT("NVCoInfo"), TEXT("Name"), 1, TEXT("Gr\x00FC\x00DF Gott"));
  SetupCloseInfFile(inf);
}

}  // namespace conf_setupapi
