#pragma once
// One company of the company-lookup service: its name and registration numbers.

#include <string>

#include <json/value.h>

struct CompanyItem {
    std::string entname;
    std::string licenceCode;
    std::string orgCode;
    std::string taxCode;

    // From one object of the service's reply; a missing or non-text member leaves its field empty.
    static CompanyItem itemWithDict(const Json::Value& dict);
};
