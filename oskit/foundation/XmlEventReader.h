#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oskit/foundation/XmlEventListener.h"

struct _xmlParserCtxt;

namespace oskit {

// Event-driven XML reader (on libxml2's SAX interface) for documents from outside: it never
// touches the network or the file system, loads no DTD, refuses external and parameter
// entities, and bounds the expansion of internal entities. It stops at the first error; the
// events delivered before it stay delivered. An exception thrown by a listener method stops
// the reading and is rethrown by the call that fed the data, after the library has returned.
//
// Either hand over a whole document with parse(), or feed it in pieces and then finish().
class XmlEventReader {
public:
    struct Limits {
        std::size_t maxEntityReferences = 10000;   // references resolved, nested ones included
        std::size_t maxEntityBytes = 1 << 20;      // replacement text those references produce
    };

    explicit XmlEventReader(XmlEventListener& listener);
    XmlEventReader(XmlEventListener& listener, Limits limits);
    ~XmlEventReader();
    XmlEventReader(const XmlEventReader&) = delete;
    XmlEventReader& operator=(const XmlEventReader&) = delete;

    // True when the whole document was read without error (didEndDocument was delivered).
    bool parse(std::string_view document);

    // False once the reading has stopped at an error.
    bool feed(std::string_view chunk);
    // Ends the document; true when it was read whole without error.
    bool finish();

    // The first error, absent while there is none.
    const std::optional<std::string>& error() const { return error_; }

private:
    struct Callbacks;

    bool pushChunk(const char* data, std::size_t size, bool last);
    void fail(std::string message);
    void rethrowListenerException();

    XmlEventListener& listener_;
    Limits limits_;
    ::_xmlParserCtxt* context_ = nullptr;
    std::optional<std::string> error_;
    std::exception_ptr listenerException_;
    std::size_t entityReferences_ = 0;
    std::size_t entityBytes_ = 0;
    bool finished_ = false;
    struct EntityTable;
    std::unique_ptr<EntityTable> entities_;
};

}  // namespace oskit
