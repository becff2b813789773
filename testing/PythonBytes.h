#pragma once

#include <string>
#include <vector>

// The bytes Python expressions evaluate to, for golden wire forms written independently of the
// code under test, typically with struct.pack from a layout table. The struct module is imported.
// One interpreter runs for the whole list; an expression that does not run gives "<python failed>".
std::vector<std::string> PythonBytes(const std::vector<std::string>& expressions);
std::string PythonBytes(const std::string& expression);
