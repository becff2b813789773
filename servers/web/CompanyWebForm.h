#pragma once

#include <httplib.h>

#include <string>

// The fields of a form posted to the company web server, URL-encoded or multipart.
class CompanyWebForm {
public:
    // The field's value; empty when the form has no such field.
    static std::string field(const httplib::Request& request, const std::string& name);
};
