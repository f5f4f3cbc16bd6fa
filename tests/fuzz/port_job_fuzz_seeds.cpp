// Writes the seed corpus of the port's job target into the folder given:
// sessions as the spooler runs them (jobs served and passed through, in one
// buffer or several, on a printer taking all or a few bytes a write), the
// spooler's document info at each level, requests of outside tools with the
// status manager's values, and the port's registry value.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A session: the set-up byte, then operations in the target's encoding.
struct Session {
  std::string bytes;
  explicit Session(uint8_t setup) { bytes.push_back(static_cast<char>(setup)); }
  Session& Op(uint8_t op) {
    bytes.push_back(static_cast<char>(op));
    return *this;
  }
  Session& Byte(uint8_t b) {
    bytes.push_back(static_cast<char>(b));
    return *this;
  }
  Session& Text(const std::string& text) {
    bytes.push_back(static_cast<char>(text.size()));
    bytes += text;
    return *this;
  }
  Session& Start(uint8_t level, uint8_t job, const std::string& name, const std::string& datatype = "RAW") {
    Op(0).Byte(level).Byte(job).Text(name).Byte(255).Text(datatype);
    return *this;
  }
  Session& Write(const std::string& data) {
    Op(1).Byte(static_cast<uint8_t>(data.size())).Byte(static_cast<uint8_t>(data.size() >> 8));
    bytes += data;
    return *this;
  }
  Session& End() { return Op(2); }
  Session& Read(uint8_t sixteens) { return Op(3).Byte(sixteens); }
  Session& Request(uint8_t which, uint8_t room = 4) { return Op(4).Byte(which).Byte(room); }
  Session& Printer(uint8_t how, const std::string& sends = "") { return Op(5).Byte(how).Text(sends); }
  // A manager value by its index; 0x60 makes its sizing call claim its own size.
  Session& Value(uint8_t which, const std::string& data) { return Op(6).Byte(which).Text(data); }
  Session& PortMode(uint8_t type, const std::string& value) { return Op(7).Byte(type).Text(value); }
  Session& Wait(uint8_t halfSeconds) { return Op(8).Byte(halfSeconds); }
};

const std::string kUel = "\x1B%-12345X";
const std::string kStream = kUel + "@PJL SET JOBPROP=\"@JCID=ABC123\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n" +
                            std::string(300, 'x') + kUel;
const std::string kUstatusEnd = "@PJL USTATUS JOB\r\nEND\r\nNAME=\"ABC123\"\r\nPAGES=1\r\n\f";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: port_job_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string dword2("\x02\x00\x00\x00", 4);
  std::vector<Session> seeds;
  // A served job in one buffer, followed by the status manager.
  seeds.push_back(Session(0x08).Start(0, 7, "Report").Write(kStream).End().Wait(8).Read(4));
  // The same in pieces, on a printer that takes 7 bytes a write and reports the job's end.
  seeds.push_back(Session(0x08)
                      .Printer(7, kUstatusEnd)
                      .Start(1, 8, "Report")
                      .Write(kStream.substr(0, 40))
                      .Write(kStream.substr(40))
                      .Wait(6)
                      .End()
                      .Wait(10));
  // Jobs that pass through: a parallel and a serial port, an offline USB printer.
  seeds.push_back(Session(0x01).Start(0, 9, "Report").Write("plain text\f").Read(1).End());
  seeds.push_back(Session(0x02).Start(1, 9, "Report", "NT EMF 1.008").Write("plain text\f").End());
  seeds.push_back(Session(0x04).Start(0, 9, "Report").Write(kStream).End());
  // A probe start (no document name at level 2) and a start without info.
  seeds.push_back(Session(0x08).Op(0).Byte(1).Byte(3).Byte(255).Byte(255).Byte(255).End());
  seeds.push_back(Session(0x08).Op(0).Byte(0x80).Byte(3).Byte(255).Byte(255).Byte(255).Write(kStream).End());
  // Requests inside and outside a job, with the status manager's values.
  seeds.push_back(Session(0x08)
                      .Value(0x60, "PrinterStatus;UnitSerial;DisplayLang;PrinterQueue")
                      .Value(0x61, "@PJL INFO STATUS\r\n")
                      .Value(0x62, "@PJL SET X=1\r\n")
                      .Value(0x63, "GetResponse")
                      .Request(0)
                      .Request(1, 8)
                      .Request(2)
                      .Request(3)
                      .Request(5)
                      .Request(6)
                      .Start(0, 4, "Report")
                      .Write(kStream.substr(0, 100))
                      .Request(1)
                      .Request(7, 16)
                      .Request(8, 16)
                      .Write(kStream.substr(100))
                      .End()
                      .Request(7, 32));
  seeds.push_back(Session(0x18).Value(0x21, "PKValue").Request(1).Request(11).Wait(10).Request(12));
  // The port's mode from the registry: the write budget, and values of the wrong type or size.
  seeds.push_back(Session(0x08).PortMode(4, dword2).Start(0, 5, "Report").Write(kStream).End());
  seeds.push_back(Session(0x08).PortMode(3, dword2).Start(0, 5, "Report").Write(kStream).End());
  seeds.push_back(Session(0x08).PortMode(4, "\x02").Start(0, 5, "Report").Write(kStream).End().PortMode(255, ""));
  int n = 0;
  for (const Session& s : seeds) {
    const std::string file = std::string(argv[1]) + "/session_" + std::to_string(n++);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
    std::fclose(f);
  }
  return 0;
}
