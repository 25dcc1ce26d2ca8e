// The open-file dialog's filters in Qt's form: "description (patterns)", with each pattern
// made to match without regard to letter case and "*.*" matching every file.
#pragma once

#include <QString>
#include <string>

// A Windows pattern list ("*.DAT", "*.DAT;*.NAM", "*.*") as Qt wildcards: "*.[dD][aA][tT]".
QString CaseFreePatterns(const std::string& patterns);
QString QtNameFilter(const std::string& description, const std::string& patterns);
