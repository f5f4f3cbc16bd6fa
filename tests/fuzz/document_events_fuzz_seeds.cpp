// Writes the seed corpus of the document-event target into the folder given:
// the sample printer's own DEVMODE, its job DEVMODE, a public part alone and
// an earlier driver's layout, each handed CreateDC (and ResetDC) with
// DOCINFOWs as applications fill them (output to a file, a pipe or the
// port, raw or EMF data, no names at all).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/job_records.h"
#include "tests/fuzz/devmode_world.h"

namespace {

void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

void AddDevmode(std::string& input, const std::vector<BYTE>& devmode) {
  input.push_back(static_cast<char>(devmode.size() & 0xFF));
  input.push_back(static_cast<char>(devmode.size() >> 8));
  input.append(devmode.begin(), devmode.end());
}

void AddText(std::string& input, const char16_t* text) {
  if (!text) {
    input.push_back(static_cast<char>(255));
    return;
  }
  const std::u16string t = text;
  input.push_back(static_cast<char>(t.size()));
  for (char16_t c : t) {
    input.push_back(static_cast<char>(c & 0xFF));
    input.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: document_events_fuzz_seeds <folder>\n");
    return 2;
  }
  DevmodeWorld w;
  const BYTE* own = w.defaults->bytes;
  const std::vector<BYTE> printer(own, own + kDevmodeSize);
  std::vector<BYTE> job(sizeof(JobDevmode), 0);
  std::memcpy(job.data(), own, kSettingsBufferSize);
  Put16(job, 70, kJobDevmodeDriverExtra);
  reinterpret_cast<JobDevmode*>(job.data())->trailerSize = kJobDevmodeTrailerSize;
  std::vector<BYTE> publicPart(own, own + 220);
  Put16(publicPart, 70, 0);
  std::vector<BYTE> landscape = printer;
  landscape[76] = 2;  // dmOrientation
  std::vector<BYTE> old(1440, 0);
  std::memcpy(old.data(), own, 224 + 64);
  Put16(old, 70, 1440 - 220);
  Put16(old, 220, 0x3001);
  Put16(old, 222, 0x1800);
  Put16(old, 344, 1);

  struct Doc {
    const char16_t *name, *output, *datatype;
  };
  const Doc docs[] = {{u"Report", nullptr, nullptr},
                      {u"Report.docx - Editor", u"FILE:", u"RAW"},
                      {u"Quarterly", u"C:\\out\\quarterly.prn", u"NT EMF 1.008"},
                      {u"Piped", u"\\\\.\\pipe\\printing", nullptr},
                      {nullptr, nullptr, nullptr}};
  const std::vector<BYTE>* devmodes[] = {&printer, &job, &publicPart, &landscape, &old};
  const uint8_t flagSets[] = {0, 1, 2, 4, 8};
  int n = 0;
  for (size_t d = 0; d < sizeof devmodes / sizeof devmodes[0]; ++d) {
    for (size_t k = 0; k < sizeof flagSets; ++k) {
      std::string input(1, static_cast<char>(flagSets[k]));
      AddDevmode(input, *devmodes[d]);
      AddDevmode(input, *devmodes[(d + 1) % (sizeof devmodes / sizeof devmodes[0])]);
      const Doc& doc = docs[(d + k) % (sizeof docs / sizeof docs[0])];
      AddText(input, doc.name);
      AddText(input, doc.output);
      AddText(input, doc.datatype);
      input.push_back(0);
      const std::string file = std::string(argv[1]) + "/events_" + std::to_string(n++);
      FILE* f = std::fopen(file.c_str(), "wb");
      if (!f) return 1;
      std::fwrite(input.data(), 1, input.size(), f);
      std::fclose(f);
    }
  }
  ddm_Close(w.model);
  ClosePrinter(w.printer);
  return 0;
}
