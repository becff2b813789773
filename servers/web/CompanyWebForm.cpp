/*
 * Reads a posted form's field from its multipart parts or from the URL-encoded body; a missing
 * field and an empty one look alike.
 */
#include "servers/web/CompanyWebForm.h"

std::string CompanyWebForm::field(const httplib::Request& request, const std::string& name) {
    if (request.is_multipart_form_data()) {
        return request.has_file(name) ? request.get_file_value(name).content : std::string();
    }
    httplib::Params fields;
    httplib::detail::parse_query_text(request.body, fields);
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}
