// What a printed job told the printer, read from the bytes it received: the
// PJL job header as it arrived (the language monitor's framing lines
// included) and the settings that header and the job-information comments
// of the trailer name.
#pragma once
#include <string>
#include <vector>

namespace tolvprint {

// The bytes from the start of the job up to and including the line that
// enters the page language ("@PJL ENTER LANGUAGE="); empty when no such line
// came.
std::string HeaderAsReceived(const std::string& job);

// The header of every spooler job in the bytes (a fax sends a job to each
// destination), in the order the printer received them: each from the
// start of its job (the exit sequence before the language monitor's job
// line) up to and including its "@PJL ENTER LANGUAGE=" line. Bytes without
// the monitor's job lines are one job.
std::vector<std::string> HeadersAsReceived(const std::string& job);

// Each spooler job's bytes, as HeadersAsReceived finds their headers: from
// the start of its header up to the start of the next job's (the last up to
// the end), its trailer's job information included.
std::vector<std::string> JobsAsReceived(const std::string& job);

// The fax destination a header names (its "@FANU=" value up to the first
// "{"), or empty.
std::string FaxDestination(const std::string& header);

// What the printer was told to make, in words: copies, sides, layout and
// paper, e.g. "2 copies, collated; two-sided, turned over the short edge;
// a booklet; paper LETTER".
std::string ToldText(const std::string& job);

// Where the header names the document (its DNAME comment and JOBNAME line)
// and the name is left out or changed there, a line for each saying so and
// why; empty when both carry it whole. `name` is the document's name as
// the application gave it, `header` one job's header.
std::string DocumentNameText(const std::u16string& name, const std::string& header);

}  // namespace tolvprint
