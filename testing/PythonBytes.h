#pragma once

#include <string>

// The bytes a Python expression evaluates to, for golden wire forms written independently of the
// code under test, typically with struct.pack from a layout table. The struct module is imported.
// Returns "<python failed>" when the expression does not run.
std::string PythonBytes(const std::string& expression);
