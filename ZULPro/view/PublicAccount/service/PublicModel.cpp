/*
 * Builds a message record from a JSON object or from XML content. The XML is first read into a
 * JSON object and then passed to fromJSON, so both ways share one set of field names.
 */
#include "ZULPro/view/PublicAccount/service/PublicModel.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "oskit/foundation/XmlDictionaryReader.h"

namespace {
// A message's content is a shallow document; deeper nesting is not ours to read.
constexpr std::size_t kContentDepth = 8;
}  // namespace

PublicModel PublicModel::fromJSON(const Json::Value& values)
{
    PublicModel record;
    record.app_name = PublicRecordReader::text(values, "app_name");
    record.app_code = PublicRecordReader::text(values, "app_code");
    record.title = PublicRecordReader::text(values, "title");
    record.desc = PublicRecordReader::text(values, "desc");
    record.icon = PublicRecordReader::text(values, "icon");
    record.target_type = PublicRecordReader::text(values, "target_type");
    // Text that holds a JSON object is parsed on the way, and anything else leaves ext absent,
    // which differs from a block with empty fields.
    if (const auto ext = PublicRecordReader::object(values, "ext")) record.ext = ArticleList::fromJSON(*ext);
    record.url_pc = PublicRecordReader::text(values, "url_pc");
    record.url_mobile = PublicRecordReader::text(values, "url_mobile");
    return record;
}

PublicModel PublicModel::fromContentXml(std::string_view xml)
{
    const auto fields = oskit::XmlDictionaryReader::read(xml, kContentDepth);
    // Fields are looked up only in an object, so any other result gives a record with nothing set.
    return fields && fields->isObject() ? fromJSON(*fields) : PublicModel{};
}
