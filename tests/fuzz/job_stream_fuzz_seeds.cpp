// Writes the seed corpus of the job-stream fuzz target into the folder given:
// a port-state byte and the first buffers of jobs in the forms the stream
// scan's tests use (PJL with the driver's id, job modes and languages,
// PostScript, plain bytes).
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string uel = "\x1B%-12345X";
  const std::string seeds[] = {
      std::string(1, '\0') + uel + "@PJL SET JOBPROP=\"@JCID=\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\n",
      std::string(1, '\x02') + uel + "@PJL SET JOBPROP=\"@JCID=ABC123\"\r\n@PJL ENTER LANGUAGE=ZKPL\r\n",
      std::string(1, '\0') + uel + "@PJL SET JOBPROP=\"@JCID=XYZ",
      std::string(1, '\x01') + uel + "@PJL JOB MODE=PRINTER\r\n@PJL JOB MODE=VELOSEND\r\n@PJL COMMENT x\r\n",
      std::string(1, '\x04') + uel + "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n%!PS\r\n",
      std::string(1, '\0') + "%!PS-Adobe-3.0\n%%Title: x\n",
      std::string(1, '\0') + uel + "@PJL ENTER\nXXXXXXXXXPCLXL\n@PJL JOB",
      std::string(1, '\x06') + "\x1B" "E\x1B&l0O plain PCL",
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
