// A stand-in for the resource file in the core's tests: a library whose string
// table carries the texts the shared utilities read (UI language, custom paper
// name, data folder names). Built twice: left-to-right and right-to-left.
#include "string_table.h"

namespace {

#if defined(TEST_RTL_LANGUAGE)
const WCHAR kUiLanguage[] = TEXT("1037");
const WCHAR kRendererLanguage[] = TEXT("1025");
#else
const WCHAR kUiLanguage[] = TEXT("1033");
const WCHAR kRendererLanguage[] = TEXT("1033");
#endif

int anchor;
TestStringTable table(&anchor, {
                                   {16, TEXT("Custom2")},
                                   {17, kRendererLanguage},
                                   {5146, kUiLanguage},
                                   {5178, TEXT("%02d:%02d:00")},  // a time format too long for its field
                                   {9374, TEXT("Tolv Data")},
                                   {9377, TEXT("Favorites")},
                                   {9378, TEXT("Stamps")},
                                   {9379, TEXT("Fax")},
                               });

}  // namespace
