// Pictures of a printed job: reads the drawing library stand-in's lines (one
// line per library call, the format of standins/zk/zk_standin.h) out of the
// bytes the printer received and draws every sheet side as an SVG: paths,
// fills and rectangles as paths, text as the glyph outlines, images as their
// pixels (a box with the bytes' hash where the pixels are not at hand or are
// coded, JPEG above all), and the frame of the paper. Where the glyph
// outlines are not at hand, text is drawn from the glyphs' character codes
// in a generic face at the glyphs' places, its size told from their spacing.
//
// A viewing tool: it reads outside bytes, so every count and length a line
// gives is checked against what the line holds, and a malformed line ends
// the reading with an error naming the line.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sheets {

// Bytes the lines only summarise ("<count>#<hash>"), when the caller has
// them (tolvprint asks the stand-in). Each answers false when it has none.
struct Extras {
  // The index-th ZK_DrawImage with data (0 first): its image bytes and its palette.
  std::function<bool(size_t index, std::vector<uint8_t>* bytes)> imageData;
  std::function<bool(size_t index, std::vector<uint8_t>* bytes)> imagePalette;
  // The index-th ZK_DrawDataFont (0 first): its glyph record.
  std::function<bool(size_t index, std::vector<uint8_t>* bytes)> glyphRecord;
  // The index-th ZK_StartPage (0 first): its 48-byte page block.
  std::function<bool(size_t index, std::vector<uint8_t>* bytes)> pageBlock;
};

struct Options {
  // The paper of every side in millimetres; 0 takes the paper the job's
  // PJL header names ("@PJL SET PAPER="), A4 when it names none.
  double paperWidthMm = 0;
  double paperHeightMm = 0;
  Extras extras;
};

// One drawn thing on a side with its box in sheet pixels (after the axis).
struct Mark {
  std::string kind;  // "path", "rectangle", "ellipse", "line", "image", "glyph", "scanline"
  double left = 0, top = 0, right = 0, bottom = 0;
  int axis = -1;  // the side's axis it was drawn under (index into axisMatrices), -1 before any
};

struct Side {
  int number = 0;        // 1 first, in the order the printer received them
  size_t job = 0;        // the spooler job it came in (index into Job::jobs)
  int axes = 0;          // drawing axes set on the side (pages placed on it)
  // Each axis as set: m11, m12, m21, m22, dx, dy; a page point (x, y) lands
  // at (x m11 + y m21 + dx, x m12 + y m22 + dy) on the sheet.
  std::vector<std::array<double, 6>> axisMatrices;
  // Where the page setup puts the side: 0 a one-sided sheet, 1 the front and
  // 2 the back of a two-sided one; -1 when the page block is not at hand.
  int sheetSide = -1;
  std::vector<Mark> marks;
  // Texts that come as placed characters rather than glyphs (a fax cover's
  // text records), in the order received, as UTF-8.
  std::vector<std::string> texts;
  // Blocks of bytes between the lines that the picture cannot read: each is
  // drawn as a labelled box.
  std::vector<size_t> unreadBlocks;  // their lengths
  // The back drawn as a person sees it after turning the sheet over its
  // binding edge: turned by a half from the way the printer received it.
  bool turned = false;
  // The printable area the page setup gives the printer, in sheet pixels
  // (left, top, right, bottom); what lies outside it does not print and is
  // not drawn. All 0 when the page block is not at hand.
  std::array<double, 4> printable{};
  std::string svg;
};

// One spooler job of what the printer received (a fax sends a job to each
// destination): its language monitor's job name and what its header says.
struct SpoolerJob {
  std::string name;       // "@PJL JOB NAME=" as received, without the quotes
  std::string faxNumber;  // the fax destination ("@FANU=" up to its "{"), or empty
  std::string binding;    // "LONGEDGE" or "SHORTEDGE" from "@PJL SET BINDING=", or empty
  // A two-pass job ("@PJL SET IWASIDE2START="): the number of its sides that
  // come in the first pass plus one; 0 for a job printed in one pass (or
  // whose second pass was dropped, 65535).
  int secondPassStart = 0;
  int sheets = 0;         // the sheets its sides make (no sheet spans two jobs)
};

struct Job {
  int dpiX = 0, dpiY = 0;            // from ZK_Initialize (600 when absent)
  double paperWidthMm = 0, paperHeightMm = 0;
  std::string paperName;             // as the PJL header names it, or empty
  bool duplex = false;               // the PJL header asks for two-sided printing
  int copies = 1;                    // copies the printer makes ("@PJL SET QTY=")
  // A fax (its header names a destination) goes out once: the copies its
  // header asks for are not made, and `copies` stays 1. The number asked for.
  int faxCopiesAsked = 0;
  // How it orders them (the job information's JOBCOPIES): 1 each copy whole
  // in turn, 0 each page's copies together, -1 not said.
  int collated = -1;
  int posterTiles = 0;               // sheets a poster page takes (its job information), 0 for none
  std::vector<Side> sides;
  std::vector<SpoolerJob> jobs;      // at least one
  // The sheets the printer is sent (once each; it makes `copies` of them):
  // a front and the back after it (or, in reverse order, a back and the
  // front after it) share a sheet. Without the page blocks, a two-sided job
  // (duplex in the PJL header) takes two sides a sheet. A two-pass job's
  // backs come first, from the last sheet's to the first's, then its fronts
  // from the first sheet on: the printer turns the stack of backs over and
  // prints the fronts on them.
  int sheets = 0;
  size_t lines = 0;                  // library lines read
  size_t ignored = 0;                // library lines the pictures do not show
  // Glyphs drawn from their character codes in a generic face, their
  // outline records not at hand (the lines carry only a hash of them).
  size_t glyphsFromCodes = 0;
};

// Reads the job; false with `error` ("line N: ...") for a malformed line,
// or saying why for bytes that hold no line of the library (no job).
bool ReadJob(const std::string& bytes, const Options& options, Job* job, std::string* error);

// The page that shows the sides as sheets side by side (two-sided jobs pair
// a sheet's front and back), each picture by its file name; the sheets of
// each spooler job under a heading of their own when there are several or
// the job is a fax.
std::string IndexHtml(const Job& job, const std::vector<std::string>& sideFiles, const std::string& title);

// The file name of a side's picture: "side-001.svg".
std::string SideFileName(int number);

}  // namespace sheets
