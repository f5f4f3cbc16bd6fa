// Writes the seed corpus of the printer-escape fuzz target into the folder
// given: in each job mode, the sequences an application that knows the
// driver sends (pass-through on, overrides, sub-mode, feature query, data
// block, an image), and the user-interface library's job data inside its
// bracket after StartDoc (margins, application state, blocks, headers, a fax
// send list), around a page with a rectangle; and the escapes whose records
// have one exact size (the copy count, the annotation read and given, the
// paper region flag) at that size, before the document and inside a page.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/job_records.h"
#include "render/app_image_block.h"
#include "render/fax_send_list.h"
#include "seed_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The code indexes of the target's table.
enum : uint8_t {
  kQuery = 0, kCopyCount, kTechnology, kControl, kImage, kMode, kDuplexNup, kData, kOverlayDue, kGetSettings,
  kStamp, kOffset, kGetAnnotation, kSetAnnotation, kAnnotation, kFaxProduct, kPageIndex, kMargins, kNotifyStart,
  kBracket, kDocName, kSendList, kHeaders, kGetAppState, kSetAppState, kNewJob, kStartMark, kOrigin, kCodeList,
  kGetData, kCodeExtra, kCodeStamp, kSetData, kGeometry
};
enum : uint8_t { kStartDoc = 5, kStartPage, kEndPage, kRectangle, kEndDoc };

struct Sequence {
  Bytes bytes;
  explicit Sequence(uint8_t mode) : bytes{mode} {}
  Sequence& Step(uint8_t step) {
    bytes.push_back(step);
    return *this;
  }
  Sequence& Escape(uint8_t code, const Bytes& in, uint16_t outSize = 0) {
    const uint16_t inSize = static_cast<uint16_t>(in.size());
    bytes.insert(bytes.end(), {0, code, static_cast<uint8_t>(inSize), static_cast<uint8_t>(inSize >> 8),
                               static_cast<uint8_t>(outSize), static_cast<uint8_t>(outSize >> 8), 0});
    bytes.insert(bytes.end(), in.begin(), in.end());
    return *this;
  }
};

Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The 8-byte record of 4209 and 4212.
Bytes Control(uint16_t sub, uint16_t argument) { return Concat({U32(8), U16(sub), U16(argument)}); }

// A header set of one slot: its text length and text, then its two offsets.
Bytes Headers() {
  const char text[] = "@PJL SET COPIES=1\r\n";
  Bytes slot = U32(sizeof text - 1);
  slot.insert(slot.end(), text, text + sizeof text - 1);
  slot.resize(64, 0);
  return Concat({U32(1), U32(64), U32(20), U32(84), U32(88), slot, U32(0), U32(0)});
}

// A print annotation with every part on and filled: the user, the user and
// host, the document, the date and the time.
Bytes Annotation() {
  Bytes record(sizeof(PrintAnnotation), 0);
  auto text = [&](size_t at, const char* s) {
    for (size_t i = 0; s[i]; ++i) record[at + 2 * i] = static_cast<uint8_t>(s[i]);
  };
  record[0] = 1;
  for (size_t i = 0; i < 6; ++i) record[4 + 2 * i] = static_cast<uint8_t>(i);
  text(offsetof(PrintAnnotation, user), "ann");
  text(offsetof(PrintAnnotation, userAndHost), "ann@desk");
  text(offsetof(PrintAnnotation, documentName), "Plan.doc");
  record[offsetof(PrintAnnotation, pageNumber)] = 3;
  text(offsetof(PrintAnnotation, date), "2026/12/14");
  text(offsetof(PrintAnnotation, time), "15:25");
  return record;
}

// The exact-size escapes in the order an application and the library send them.
Sequence& ExactRecords(Sequence& s, uint32_t copies, uint16_t geometry) {
  return s.Escape(kQuery, U16(SETCOPYCOUNT), 4)
      .Escape(kCopyCount, U32(copies), 4)
      .Escape(kSetAnnotation, Annotation())
      .Escape(kGetAnnotation, {}, sizeof(PrintAnnotation))
      .Escape(kGeometry, U16(geometry));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const uint8_t kModes = 7, kFax = 6;
  std::vector<Bytes> seeds;
  appimage::Block image;
  image.data = appimage::Bytes(64, 0xD8);
  for (uint8_t mode = 0; mode < kModes; ++mode) {
    // An application: overrides before the document, queries and a data block in it.
    Sequence app(mode);
    app.Escape(kQuery, U16(4211))
        .Escape(kControl, Control(1, 0))
        .Escape(kControl, Control(3, 0x1104), 18)
        .Escape(kControl, Control(25989, 0), 4)
        .Escape(kDuplexNup, Control(4868, 2))
        .Escape(kDuplexNup, Control(4866, 4882))
        .Escape(kMode, U16(4609))
        .Escape(kMode, U16(4612))
        .Escape(kData, Concat({U32(6), Bytes{1, 2, 3, 4, 5, 6}}))
        .Escape(kGetData, U16(0), 4)
        .Step(kStartDoc)
        .Step(kStartPage)
        .Escape(kDuplexNup, Control(4867, 0), 2)
        .Escape(kDuplexNup, Control(4865, 0), 2)
        .Step(kRectangle)
        .Escape(kImage, image.Build())
        .Escape(kOffset, Concat({U32(20), U32(30)}))
        .Escape(kMode, U16(4609))
        .Step(kEndPage)
        .Step(kStartPage)
        .Step(kRectangle)
        .Step(kEndDoc);
    seeds.push_back(app.bytes);
    // The user-interface library: job data inside its bracket, then a page.
    Sequence ui(mode);
    ui.Escape(kSetAppState, Concat({U32(1), U32(1), U16(2), U16(0)}))
        .Escape(kNotifyStart, {})
        .Step(kStartDoc)
        .Escape(kNewJob, {}, 4)
        .Escape(kBracket, U16(0))
        .Escape(kMargins, Concat({U16(1), U16(50), U16(50), U16(60), U16(60)}))
        .Escape(kSetData, Bytes{9, 8, 7, 6, 5})
        .Escape(kCodeList, Bytes{1, 2, 3})
        .Escape(kCodeExtra, Bytes{4, 5})
        .Escape(kCodeStamp, Bytes(8, 3))
        .Escape(kStartMark, U32(7))
        .Escape(kHeaders, Headers())
        .Escape(kDocName, Bytes{'P', 0, 'l', 0, 'a', 0, 'n', 0});
    if (mode == kFax) ui.Escape(kSendList, faxlist::SendList({{u"0123", u"Ann"}}));
    ui.Escape(kBracket, U16(1))
        .Escape(kGetAppState, {}, 12)
        .Escape(kGetData, U16(1), 5)
        .Step(kStartPage)
        .Escape(kStamp, U32(1), 4)
        .Escape(kOffset, Concat({U32(5), U32(5)}))
        .Step(kRectangle)
        .Escape(kStamp, U32(0), 4)
        .Escape(kOverlayDue, U32(0), 44)
        .Escape(kPageIndex, {}, 4)
        .Step(kEndPage)
        .Escape(kOverlayDue, U32(1), 44)
        .Step(kEndDoc);
    seeds.push_back(ui.bytes);
    // The exact-size records before the document, then again inside a page.
    Sequence exact(mode);
    ExactRecords(exact, 3, 1).Step(kStartDoc).Step(kStartPage).Step(kRectangle);
    ExactRecords(exact, 1000, 0).Escape(kCopyCount, U32(0), 0).Step(kEndPage).Step(kEndDoc);
    seeds.push_back(exact.bytes);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
