// What the printer says: its device ID with the packed status block, and
// its PJL answers, written by hand in the printer's reply forms.
#include <cstdio>
#include <cstring>

#include "printer_standin.h"

namespace printer_standin {
namespace {

void PutBig(std::vector<uint8_t>& block, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// The NAME value of a job line, or "".
std::string JobName(const std::string& line) {
  size_t at = line.find("NAME=\"");
  if (at == std::string::npos) return "";
  at += 6;
  size_t end = line.find('"', at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool Begins(const std::string& line, const char* command) {
  return line.compare(0, std::strlen(command), command) == 0;
}

// INQUIRE answers: the variable, then its value on the next line.
const char* const kInquired[][2] = {
    {"POWERSAVETIME", "30"}, {"PAPERTYPE", "NORMAL"}, {"PAPERSORT", "ON"}, {"OUTBIN", "OUTTRAY2"},
    {"INTRAYMTDIR", "LONG"}, {"COPIES", "1"},
};

}  // namespace

std::vector<uint8_t> StatusBlock(const StatusFields& f) {
  std::vector<uint8_t> block(60, 0);
  PutBig(block, 0, f.statusCode, 4);
  PutBig(block, 4, f.hardwareErrorHigh, 2);
  PutBig(block, 6, f.hardwareErrorLow, 2);
  PutBig(block, 8, f.hardwareErrorDetail, 4);
  block[12] = f.jobState;
  block[13] = f.memoryUnits;
  PutBig(block, 14, f.coverWord, 2);
  for (int i = 0; i < 4; ++i) PutBig(block, 16 + 2 * i, f.supply[i], 2);
  PutBig(block, 28, f.periodicParts, 2);
  PutBig(block, 30, f.binWord, 2);
  PutBig(block, 48, f.paperWord, 2);
  PutBig(block, 52, f.paperJam, 4);
  block[56] = f.unitKb;
  block[57] = f.freeUnits;
  return block;
}

std::string StatusText(const StatusFields& fields) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> block = StatusBlock(fields);
  std::string text;
  for (size_t i = 0; i + 2 < block.size(); i += 3) {
    uint32_t group = (block[i] << 16) | (block[i + 1] << 8) | block[i + 2];
    for (int k = 3; k >= 0; --k) text += kAlphabet[(group >> (6 * k)) & 0x3F];
  }
  return text + "..";
}

std::string DeviceId(const DeviceIdFields& f) {
  std::string id = "MFG:" + f.manufacturer + ";MDL:" + f.model + ";CMD:" + f.commandSet + ";";
  if (f.withStatus) id += "STS:" + StatusText(f.status) + ";";
  return id;
}

std::string UstatusDevice(uint32_t code, const std::string& display, bool online) {
  return "@PJL USTATUS DEVICE\r\nCODE=" + std::to_string(code) + "\r\nDISPLAY=\"" + display + "\"\r\nONLINE=" +
         (online ? "TRUE" : "FALSE") + "\r\n\f";
}

std::string UstatusJob(const std::string& event, const std::string& name) {
  return "@PJL USTATUS JOB\r\n" + event + "\r\nNAME=\"" + name + "\"\r\n\f";
}

std::string UstatusPage(uint32_t page) { return "@PJL USTATUS PAGE\r\n" + std::to_string(page) + "\r\n\f"; }

std::string UstatusEoj(const std::string& name, uint32_t pages) {
  return "@PJL USTATUS EOJ\r\nEND\r\nNAME=\"" + name + "\"\r\nPAGE=" + std::to_string(pages) + "\r\n\f";
}

std::string ReplyFor(const std::string& line) {
  if (Begins(line, "@PJL INFO STATUS"))
    return "@PJL INFO STATUS\r\nCODE=10001\r\nDISPLAY=\"Ready\"\r\nONLINE=TRUE\r\n\f";
  if (Begins(line, "@PJL INFO VARIABLES"))
    return "@PJL INFO VARIABLES\r\nCOPIES=1 [2 RANGE]\r\n\t1\r\n\t999\r\n"
           "PAPERTYPE2=HEAVY [2 ENUMERATED]\r\n\tNORMAL\r\n\tHEAVY\r\n"
           "INTRAYMTDIR=LONG [2 ENUMERATED]\r\n\tSHORT\r\n\tLONG\r\n"
           "PAPERSORT=ON\r\nOUTBIN=OUTTRAY2\r\nPOWERSAVETIME=30\r\n\f";
  if (Begins(line, "@PJL INFO PAGECOUNT")) return "@PJL INFO PAGECOUNT\r\nPAGECOUNT=1234\r\n\f";
  if (Begins(line, "@PJL INQUIRE ")) {
    std::string variable = line.substr(13);
    for (const auto& known : kInquired)
      if (variable == known[0]) return "@PJL INQUIRE " + variable + "\r\n" + known[1] + "\r\n\f";
    return "@PJL INQUIRE " + variable + "\r\n?\r\n\f";
  }
  if (Begins(line, "@PJL INFO CONFIG"))
    return "@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAY1 MP\r\nINTRAY1TYPE=NORMAL\r\n"
           "DUPLEX\r\nOUT TRAYSOUTTRAY2 [1 ENUMERATED]\r\nMEMORY=131072\r\n\f";
  if (Begins(line, "@PJL INFO UNITSERIAL")) return "@PJL INFO UNITSERIAL\r\nA1B2C3D\r\n\f";
  if (Begins(line, "@PJL DINQUIRE LANG")) return "@PJL DINQUIRE LANG\r\nENGLISH\r\n\f";
  if (Begins(line, "@PJL JOB")) return "@PJL USTATUS JOB\r\nSTART\r\nNAME=\"" + JobName(line) + "\"\r\n\f";
  if (Begins(line, "@PJL EOJ"))
    return "@PJL USTATUS JOB\r\nEND\r\nNAME=\"" + JobName(line) + "\"\r\nPAGES=1\r\n\f";
  return "";
}

}  // namespace printer_standin
