// What the command-line programs tell their user: problems on standard error, each naming
// the file it concerns, results on standard output, and paths shown safely on a terminal.
#pragma once

#include <string>

// The program named at the start of every problem ("artwheel-sheet: FILE: REASON").
void SetCommandName(const char* name);
const char* CommandName();

// A path as a terminal can show it on one line: control characters and bytes that are not
// UTF-8 become escapes ("\n", "\t", "\x1b"); everything else stands as it is.
std::string ShownPath(const std::string& path);

// "NAME: FILE: REASON" on standard error, with the file shown by ShownPath.
void ReportProblem(const std::string& file, const std::string& reason);
// One line on standard output, unless results are quiet.
void ReportResult(const std::string& line);
// For --quiet: while set, ReportResult says nothing and a folder run shows no progress line;
// problems are still reported.
void SetResultsQuiet(bool quiet);
bool ResultsQuiet();

// While a folder run's job runs in a process of its own, what it reports is appended to
// encoded, in order, each message with the stream it is for, for the run to send on in the
// folder's order; null sends messages straight out.
void KeepMessagesIn(std::string* encoded);
// Appends the messages of an encoded list to standard output and standard error.
void WriteKeptMessages(const std::string& encoded);
