// BMP files of bitmap stamps read into packed DIBs: the block's layout for
// each kind of file, the headers refused before anything is allocated, and
// the warnings, once a name until another file fails.
#include <cstring>

#include "common/bmp_fixture.h"
#include "common/sim_file.h"
#include "module_fixture.h"
#include "ui/pages/bmp_files.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;
using bmp_fixture::FileShape;
using WString = std::basic_string<WCHAR>;

struct BmpFilesTest : DriverModuleTest {
  void SetUp() override {
    DriverModuleTest::SetUp();
    ASSERT_TRUE(sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
    CreateDirectoryW(TEXT("C:\\Stamps"), nullptr);
  }
  static WString Path(const char* name) {
    WString path = TEXT("C:\\Stamps\\");
    for (const char* c = name; *c; ++c) path += static_cast<WCHAR>(*c);
    return path;
  }
  static WString Write(const char* name, const std::vector<uint8_t>& bytes) {
    const WString path = Path(name);
    EXPECT_TRUE(sim_file::Write(path.c_str(), bytes.data(), bytes.size()));
    return path;
  }
};

// The default shape with a change.
template <class Change>
FileShape With(Change change) {
  FileShape s;
  change(s);
  return s;
}

struct Loaded {
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bytes;
};

Loaded Load(const WString& path) {
  Loaded loaded;
  HGLOBAL block = prev_LoadBmpFile(path.c_str(), nullptr);
  EXPECT_NE(nullptr, block);
  if (!block) return loaded;
  EXPECT_EQ(1, prev_ReadDibHeader(block, &loaded.header));
  const auto* b = static_cast<const uint8_t*>(GlobalLock(block));
  loaded.bytes.assign(b, b + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return loaded;
}

TEST_F(BmpFilesTest, EachKindOfFileInItsBlock) {
  struct Case {
    const char* name;
    FileShape shape;
    uint32_t sizeImage, colours, rowsAt;
  };
  FileShape rgb24;
  FileShape oneBit;
  oneBit.bits = 1;
  oneBit.tableEntries = 2;
  FileShape core8;
  core8.headerSize = 12;
  core8.bits = 8;
  core8.tableEntries = 256;
  FileShape fields16;
  fields16.bits = 16;
  fields16.compression = 3;
  FileShape fieldsWithTable = fields16;
  fieldsWithTable.bits = 32;
  fieldsWithTable.clrUsed = 2;
  fieldsWithTable.tableEntries = 2;
  FileShape topDown;
  topDown.height = -2;
  FileShape smallImage;
  smallImage.sizeImage = 5;
  FileShape largerImage;
  largerImage.sizeImage = 30;
  largerImage.pixelBytes = 30;
  // A 58-byte file of one pixel declaring the largest image taken: one row.
  FileShape onePixelHuge;
  onePixelHuge.width = 1;
  onePixelHuge.height = 1;
  onePixelHuge.sizeImage = 0x10000000;
  FileShape twoFiftySix;
  twoFiftySix.bits = 8;
  twoFiftySix.clrUsed = 256;
  twoFiftySix.tableEntries = 256;
  const Case cases[] = {
      {"rgb24.bmp", rgb24, 24, 0, 40},                 // rows of 12 bytes
      {"one.bmp", oneBit, 8, 2, 48},                   // biClrUsed 0: two entries
      {"core8.bmp", core8, 8, 256, 40 + 1024},         // the core header widened, RGBQUADs
      {"fields16.bmp", fields16, 16, 0, 52},           // the masks behind the header
      {"fieldstable.bmp", fieldsWithTable, 24, 2, 60}, // masks, then the table
      {"topdown.bmp", topDown, 24, 0, 40},             // counted by its absolute height
      {"small.bmp", smallImage, 24, 0, 40},            // raised to what the rows need
      {"larger.bmp", largerImage, 24, 0, 40},          // cut to what the rows need
      {"onepixel.bmp", onePixelHuge, 4, 0, 40},        // one row, whatever was declared
      {"full.bmp", twoFiftySix, 8, 256, 40 + 1024},
  };
  EXPECT_EQ(58u, bmp_fixture::Build(onePixelHuge).size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = Load(Write(c.name, bmp_fixture::Build(c.shape)));
    if (l.bytes.empty()) continue;
    EXPECT_EQ(40u, l.header.biSize);
    EXPECT_EQ(c.shape.width, l.header.biWidth);
    EXPECT_EQ(c.shape.height, l.header.biHeight);
    EXPECT_EQ(c.shape.bits, l.header.biBitCount);
    EXPECT_EQ(c.sizeImage, l.header.biSizeImage);
    EXPECT_EQ(c.colours, l.header.biClrUsed);
    EXPECT_EQ(c.rowsAt, 40 + prev_DibColorTableSize(l.header));
    ASSERT_EQ(c.rowsAt + c.sizeImage, l.bytes.size());
    const uint32_t tableAt = c.shape.compression == 3 ? 52 : 40;
    if (c.shape.compression == 3) {
      uint32_t red = 0;
      std::memcpy(&red, l.bytes.data() + 40, 4);
      EXPECT_EQ(0xF800u, red);
    }
    for (uint32_t k = 0; k < c.colours; ++k) {
      const uint8_t* q = l.bytes.data() + tableAt + 4 * k;
      ASSERT_EQ(bmp_fixture::ColourByte(k, 0), q[0]) << k;
      ASSERT_EQ(bmp_fixture::ColourByte(k, 2), q[2]) << k;
      if (c.shape.headerSize == 12) {
        ASSERT_EQ(0, q[3]) << k;
      }
    }
    const uint64_t given = c.shape.pixelBytes < 0 ? bmp_fixture::RowBytes(c.shape) : c.shape.pixelBytes;
    for (uint32_t i = 0; i < c.sizeImage; ++i)
      ASSERT_EQ(i < given ? bmp_fixture::PixelByte(i) : 0, l.bytes[c.rowsAt + i]) << i;
  }
  EXPECT_TRUE(sim::MessageBoxLog().empty());
}

// A file must hold every row its header declares: one that does not is
// refused with the cannot-read warning before the block grows to the rows'
// size, so what it costs follows its bytes (the 54-byte file of two rows of
// 50,331,648 pixels at 16 bits took 201 MB, cleared, before). A file that
// holds its rows exactly is taken, a core header in a file too small for 40
// bytes of header among them.
TEST_F(BmpFilesTest, AFileWithoutItsRowsIsRefusedBeforeTheyAreAllocated) {
  struct Case {
    const char* name;
    FileShape shape;
    bool taken;
  };
  const Case cases[] = {
      {"wide.bmp", With([](FileShape& s) { s.width = 50331648, s.height = 2, s.bits = 16, s.pixelBytes = 0; }), false},
      {"short.bmp", With([](FileShape& s) { s.width = 40, s.height = 30, s.pixelBytes = 100; }), false},
      {"onebyteshort.bmp", With([](FileShape& s) { s.width = 40, s.height = 30, s.pixelBytes = 3599; }), false},
      {"whole.bmp", With([](FileShape& s) { s.width = 40, s.height = 30, s.pixelBytes = 3600; }), true},
      {"tiny.bmp", With([](FileShape& s) { s.headerSize = 12, s.width = 1, s.height = 1, s.bits = 1, s.tableEntries = 2; }),
       true},
  };
  EXPECT_EQ(54u, bmp_fixture::Build(cases[0].shape).size());
  EXPECT_EQ(14u + 12 + 6 + 4, bmp_fixture::Build(cases[4].shape).size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WString path = Write(c.name, bmp_fixture::Build(c.shape));
    sim::ScriptMessageBoxes({IDOK});
    const size_t warnings = sim::MessageBoxLog().size();
    sim::ResetMemoryMarks();
    const sim::ModuleMemory before = sim::MemoryOfModule(nullptr);
    HGLOBAL block = prev_LoadBmpFile(path.c_str(), nullptr);
    const size_t grew = sim::MemoryOfModule(nullptr).highWaterBytes - before.liveBytes;
    EXPECT_EQ(c.taken, block != nullptr);
    EXPECT_LT(grew, (c.taken ? bmp_fixture::RowBytes(c.shape) : 0) + 4096);
    if (block) {
      BITMAPINFOHEADER h;
      EXPECT_EQ(1, prev_ReadDibHeader(block, &h));
      EXPECT_EQ(bmp_fixture::RowBytes(c.shape), h.biSizeImage);
      GlobalFree(block);
    }
    const auto log = sim::MessageBoxLog();
    ASSERT_EQ(warnings + (c.taken ? 0 : 1), log.size());
    if (!c.taken) {
      EXPECT_EQ(u"The bitmap file C:\\Stamps\\" + std::u16string(c.name, c.name + std::strlen(c.name)) +
                    u" cannot be read.",
                log.back().text);
    }
  }
}

TEST_F(BmpFilesTest, HeadersRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    FileShape shape;
  };
  const Case cases[] = {
      {"w0.bmp", With([](FileShape& s) { s.width = 0; })},
      {"wneg.bmp", With([](FileShape& s) { s.width = -3; })},
      {"h0.bmp", With([](FileShape& s) { s.height = 0; })},
      {"bits2.bmp", With([](FileShape& s) { s.bits = 2; })},
      {"bits0.bmp", With([](FileShape& s) { s.bits = 0; })},
      {"rle8.bmp", With([](FileShape& s) { s.bits = 8, s.compression = 1; })},
      {"fields24.bmp", With([](FileShape& s) { s.compression = 3; })},
      {"fields8.bmp", With([](FileShape& s) { s.bits = 8, s.compression = 3; })},
      {"colours257.bmp", With([](FileShape& s) { s.bits = 8, s.clrUsed = 257, s.tableEntries = 257; })},
      {"huge.bmp", With([](FileShape& s) { s.width = 0x7FFFFFFF, s.height = 0x7FFFFFFF, s.pixelBytes = 0; })},
      {"bigimage.bmp", With([](FileShape& s) { s.sizeImage = 0x10000001; })},
      {"v4.bmp", With([](FileShape& s) { s.headerSize = 108; })},
      {"rowsover.bmp", With([](FileShape& s) { s.width = 0x400001, s.height = 22, s.pixelBytes = 0; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ScriptMessageBoxes({IDOK});
    const size_t before = sim::MessageBoxLog().size();
    EXPECT_EQ(nullptr, prev_LoadBmpFile(Write(c.name, bmp_fixture::Build(c.shape)).c_str(), nullptr));
    const auto log = sim::MessageBoxLog();
    ASSERT_EQ(before + 1, log.size());
    EXPECT_EQ(u"The bitmap file C:\\Stamps\\" + std::u16string(c.name, c.name + std::strlen(c.name)) +
                  u" cannot be read.",
              log.back().text);
  }
}

TEST_F(BmpFilesTest, AFailureWarnsOnceUntilAnotherFileFails) {
  const WString missing = Path("missing.bmp"), other = Path("other.bmp");
  FileShape notBm;
  notBm.magic = 0x4142;
  const WString wrong = Write("wrong.bmp", bmp_fixture::Build(notBm));
  sim::ScriptMessageBoxes({IDOK, IDOK, IDOK, IDOK});
  for (const WString* name : {&missing, &missing, &other, &missing, &wrong, &wrong})
    EXPECT_EQ(nullptr, prev_LoadBmpFile(name->c_str(), nullptr));
  const auto log = sim::MessageBoxLog();
  ASSERT_EQ(4u, log.size());
  const std::u16string texts[] = {u"C:\\Stamps\\missing.bmp", u"C:\\Stamps\\other.bmp", u"C:\\Stamps\\missing.bmp",
                                  u"C:\\Stamps\\wrong.bmp"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(u"The file " + texts[i] + u" cannot be opened or is not a bitmap file.", log[i].text) << i;
    EXPECT_EQ(u"Bitmap Stamp", log[i].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), log[i].flags & MB_ICONMASK);
  }
  // A name longer than is kept counts as the same name when it fails again.
  const std::string longName = std::string(300, 'n') + ".bmp";
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(nullptr, prev_LoadBmpFile(Path(longName.c_str()).c_str(), nullptr));
  EXPECT_EQ(nullptr, prev_LoadBmpFile(Path(longName.c_str()).c_str(), nullptr));
  EXPECT_EQ(5u, sim::MessageBoxLog().size());
}

TEST_F(BmpFilesTest, ColourCountsAndTableSizesOfHeaders) {
  struct Case {
    DWORD size;
    WORD bits;
    DWORD compression, used;
    uint16_t count;
    uint32_t table;
  } cases[] = {
      {12, 1, 0, 0, 2, 6},     {12, 4, 0, 9, 16, 48},  {12, 8, 0, 0, 256, 768}, {12, 24, 0, 0, 0, 0},
      {40, 1, 0, 0, 2, 8},     {40, 4, 0, 0, 16, 64},  {40, 8, 0, 7, 7, 28},    {40, 24, 0, 0, 0, 0},
      {40, 16, 3, 0, 0, 12},   {40, 32, 3, 2, 2, 20},  {40, 24, 0, 3, 3, 12},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER h{};
    h.biSize = c.size;
    h.biBitCount = c.bits;
    h.biCompression = c.compression;
    h.biClrUsed = c.used;
    EXPECT_EQ(c.count, prev_DibColorCount(h)) << c.size << " " << c.bits;
    EXPECT_EQ(c.table, prev_DibColorTableSize(h)) << c.size << " " << c.bits;
  }
  BITMAPINFOHEADER h{40, 3, 2, 1, 24, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, prev_ReadDibHeader(nullptr, &h));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof h);
  std::memcpy(GlobalLock(block), &h, sizeof h);
  GlobalUnlock(block);
  BITMAPINFOHEADER out{};
  EXPECT_EQ(1, prev_ReadDibHeader(block, &out));
  EXPECT_EQ(24u, out.biSizeImage);
  GlobalFree(block);
}

}  // namespace
