/*
 * Feeds XML text to libxml2's push parser and hands its SAX events to a listener. feed() pushes
 * text in pieces, finish() marks the end of input and announces the end of the document, and
 * parse() does both. The callbacks run inside xmlParseChunk and share the reader's state: the
 * first error is kept in error_, stops the parser and silences later deliveries. A listener's
 * exception is stored and thrown again once the library has returned. Entities declared by the
 * document live in the reader's own table, where each lookup counts against the limits.
 */
#include "oskit/foundation/XmlEventReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace oskit {

namespace {

// The library's text pieces are not null-terminated, so the length must come along.
std::string_view textOf(const xmlChar* bytes, int length) {
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

std::string stringOf(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// One internal general entity of the document's DTD, in the form the library resolves.
class DeclaredEntity {
public:
    // The entity points into name_ and content_, so both strings must stay in place and unchanged
    // in size for as long as the library may use it.
    DeclaredEntity(std::string name, std::string content)
        : name_(std::move(name)), content_(std::move(content)) {
        entity_.type = XML_ENTITY_DECL;
        entity_.etype = XML_INTERNAL_GENERAL_ENTITY;
        entity_.name = reinterpret_cast<const xmlChar*>(name_.c_str());
        entity_.content = reinterpret_cast<xmlChar*>(content_.data());
        entity_.length = static_cast<int>(content_.size());
    }
    ~DeclaredEntity() {
        // The library may hand the entity things of its own: the value as written, a
        // resolved URI, content nodes.
        xmlFree(entity_.orig);
        xmlFree(const_cast<xmlChar*>(entity_.URI));
        if (entity_.children != nullptr && entity_.owner) {
            xmlFreeNodeList(entity_.children);
        }
    }
    // A copy would point into the other object's strings and free the same library memory a second
    // time.
    DeclaredEntity(const DeclaredEntity&) = delete;
    DeclaredEntity& operator=(const DeclaredEntity&) = delete;

    xmlEntity* entity() { return &entity_; }
    std::size_t size() const { return content_.size(); }

private:
    std::string name_;
    std::string content_;
    // Zeroed, so fields the library never fills are null when the destructor looks at them.
    xmlEntity entity_{};
};

}  // namespace

struct XmlEventReader::EntityTable {
    std::map<std::string, std::unique_ptr<DeclaredEntity>, std::less<>> byName;
};

// The library's callbacks. Each one receives the reader as its user data, delivers nothing
// once the reading has stopped, and never lets an exception escape into the library.
struct XmlEventReader::Callbacks {
    static XmlEventReader& reader(void* context) { return *static_cast<XmlEventReader*>(context); }

    // An exception must not unwind through the library's C frames, so it is caught and kept here;
    // rethrowListenerException() throws it after the library has returned. Calling fail() as well
    // leaves the reader stopped for good, even if the caller handles the exception.
    template <typename Deliver>
    static void guarded(void* context, Deliver deliver) {
        XmlEventReader& self = reader(context);
        if (self.error_) {
            return;
        }
        try {
            deliver(self.listener_);
        } catch (...) {
            self.listenerException_ = std::current_exception();
            self.fail("the listener threw an exception");
        }
    }

    static void startDocument(void* context) {
        guarded(context, [](XmlEventListener& listener) { listener.didStartDocument(); });
    }

    // Names are given back as written, "prefix:local", whatever namespaces they resolve to.
    static std::string qualifiedName(const xmlChar* prefix, const xmlChar* localName) {
        return prefix == nullptr ? stringOf(localName) : stringOf(prefix) + ":" + stringOf(localName);
    }

    static void startElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                             const xmlChar*, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int, const xmlChar** attributes) {
        guarded(context, [&](XmlEventListener& listener) {
            XmlAttributes values;
            // Namespace declarations stay plain attributes, as without namespace processing.
            for (int i = 0; i < namespaceCount; ++i) {
                // Declarations come as pairs of prefix and URI. A null prefix is the default
                // namespace: xmlns="u" gives the name "xmlns", and xmlns:a="u" gives "xmlns:a".
                const xmlChar* declared = namespaces[2 * i];
                values.add(declared == nullptr ? "xmlns" : "xmlns:" + stringOf(declared),
                           stringOf(namespaces[2 * i + 1]));
            }
            // Five entries per attribute: local name, prefix, URI, value start, value end.
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** attribute = attributes + 5 * i;
                // The value is bounded by its start and end pointers, with no terminator between
                // it and the rest of the library's buffer.
                values.add(qualifiedName(attribute[1], attribute[0]),
                           std::string(reinterpret_cast<const char*>(attribute[3]),
                                       reinterpret_cast<const char*>(attribute[4])));
            }
            listener.didStartElement(qualifiedName(prefix, localName), values);
        });
    }

    static void endElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                           const xmlChar*) {
        guarded(context, [&](XmlEventListener& listener) {
            listener.didEndElement(qualifiedName(prefix, localName));
        });
    }

    static void characters(void* context, const xmlChar* text, int length) {
        guarded(context, [&](XmlEventListener& listener) { listener.foundCharacters(textOf(text, length)); });
    }

    static void cdataBlock(void* context, const xmlChar* bytes, int length) {
        guarded(context, [&](XmlEventListener& listener) {
            if (listener.wantsCDATA()) {
                listener.foundCDATA(textOf(bytes, length));
            }
        });
    }

    // A forbidden kind of entity fails the reading at its declaration, whether or not the document
    // ever refers to it.
    static void entityDecl(void* context, const xmlChar* name, int type, const xmlChar*,
                           const xmlChar*, xmlChar* content) {
        XmlEventReader& self = reader(context);
        if (self.error_) {
            return;
        }
        if (type != XML_INTERNAL_GENERAL_ENTITY) {
            self.fail("external and parameter entities are not allowed");
            return;
        }
        // The first declaration of a name is binding.
        self.entities_->byName.try_emplace(stringOf(name), std::make_unique<DeclaredEntity>(
                                                               stringOf(name), stringOf(content)));
    }

    // Looks up an entity for the library and charges the lookup to the limits. An undeclared name
    // returns null and costs nothing.
    static xmlEntity* getEntity(void* context, const xmlChar* name) {
        XmlEventReader& self = reader(context);
        if (self.error_) {
            return nullptr;
        }
        auto found = self.entities_->byName.find(stringOf(name));
        if (found == self.entities_->byName.end()) {
            return nullptr;
        }
        // Each lookup adds the entity's full size: three lookups of a 1000-byte entity count 3
        // references and 3000 bytes. Reaching a limit exactly is still allowed; going above it
        // fails.
        self.entityReferences_ += 1;
        self.entityBytes_ += found->second->size();
        if (self.entityReferences_ > self.limits_.maxEntityReferences ||
            self.entityBytes_ > self.limits_.maxEntityBytes) {
            self.fail("entity expansion exceeds its limit");
            return nullptr;
        }
        return found->second->entity();
    }

    static xmlEntity* getParameterEntity(void*, const xmlChar*) { return nullptr; }

    static void structuredError(void* context, xmlError* error) {
        // Warnings do not stop the reading, nor do unbound prefixes: names are only text here.
        if (error == nullptr || error->level < XML_ERR_ERROR || error->domain == XML_FROM_NAMESPACE) {
            return;
        }
        std::string message = error->message != nullptr ? error->message : "malformed document";
        // libxml2 ends its messages with a line break, which would otherwise stay in the stored
        // error.
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
        reader(context).fail("line " + std::to_string(error->line) + ": " + message);
    }

    static xmlSAXHandler handler() {
        xmlSAXHandler sax{};
        // Without this mark libxml2 ignores the namespace-aware element callbacks and the
        // structured error callback.
        sax.initialized = XML_SAX2_MAGIC;
        sax.startDocument = startDocument;
        sax.startElementNs = startElement;
        sax.endElementNs = endElement;
        sax.characters = characters;
        // Blanks the library considers ignorable take the same path as other text, so the listener
        // receives them too.
        sax.ignorableWhitespace = characters;
        sax.cdataBlock = cdataBlock;
        sax.entityDecl = entityDecl;
        sax.getEntity = getEntity;
        sax.getParameterEntity = getParameterEntity;
        sax.serror = structuredError;
        return sax;
    }
};

XmlEventReader::XmlEventReader(XmlEventListener& listener) : XmlEventReader(listener, Limits()) {}

XmlEventReader::XmlEventReader(XmlEventListener& listener, Limits limits)
    : listener_(listener), limits_(limits), entities_(std::make_unique<EntityTable>()) {
    // Shared by all readers, so the library is initialised once even when several threads create
    // their first reader together.
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { xmlInitParser(); });
    xmlSAXHandler sax = Callbacks::handler();
    // The library copies the handler table, so the local one may go out of scope. It keeps the
    // reader's address as user data, so the reader must not move while the context lives.
    context_ = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
    if (context_ == nullptr) {
        // The constructor does not throw here. With error_ set, pushChunk() returns false before
        // it touches the null context.
        error_ = "the XML library could not start";
        return;
    }
    // Entities are replaced (in attribute values too); nothing is fetched from the network.
    xmlCtxtUseOptions(context_, XML_PARSE_NOENT | XML_PARSE_NONET);
}

// The context is freed in this body, before the members are destroyed, so the entity table
// outlives the parser that points into it.
XmlEventReader::~XmlEventReader() {
    if (context_ != nullptr) {
        // The library keeps a document of its own for the declarations of a DTD.
        if (context_->myDoc != nullptr) {
            xmlFreeDoc(context_->myDoc);
        }
        xmlFreeParserCtxt(context_);
    }
}

bool XmlEventReader::parse(std::string_view document) {
    // A failed feed() skips finish(), so the end of the document is not announced.
    return feed(document) && finish();
}

bool XmlEventReader::feed(std::string_view chunk) {
    if (finished_) {
        return false;
    }
    // The library takes an int length: hand over large inputs in pieces.
    constexpr std::size_t kPiece = 1 << 20;
    // The body runs once even for an empty chunk, so a reader that has already failed still
    // answers false. A chunk of 2.5 MiB goes in as 1 MiB, 1 MiB and 0.5 MiB.
    do {
        std::size_t size = std::min(chunk.size(), kPiece);
        if (!pushChunk(chunk.data(), size, false)) {
            return false;
        }
        chunk.remove_prefix(size);
    } while (!chunk.empty());
    return true;
}

bool XmlEventReader::finish() {
    if (finished_) {
        return false;
    }
    // Set before the last push, so neither feed() nor finish() can be used again, even when this
    // call fails or throws.
    finished_ = true;
    // An empty last push tells the library that no more input follows; elements still open become
    // an error at this point.
    if (!pushChunk(nullptr, 0, true)) {
        return false;
    }
    if (!context_->wellFormed) {
        fail("malformed document");
        return false;
    }
    // This delivery comes from outside the library but goes through the same guard, so an
    // exception from didEndDocument also leaves the reader failed before it is thrown on.
    Callbacks::guarded(this, [](XmlEventListener& listener) { listener.didEndDocument(); });
    rethrowListenerException();
    return !error_;
}

bool XmlEventReader::pushChunk(const char* data, std::size_t size, bool last) {
    if (error_) {
        return false;
    }
    const int code = xmlParseChunk(context_, data, static_cast<int>(size), last ? 1 : 0);
    // Comes before the halt check below, so the caller gets the listener's own exception and not a
    // false return.
    rethrowListenerException();
    // The library halts on some faults without reporting them, bytes that cannot be converted
    // from the declared encoding among them: a halted reader has not read the document whole.
    if (!error_ && context_->disableSAX != 0) {
        fail("line " + std::to_string(xmlSAX2GetLineNumber(context_)) + ": reading stopped (error " +
             std::to_string(code) + ")");
    }
    return !error_;
}

// Keeps the first error, the one nearest the cause, and ignores later ones. error_ is set before
// the parser is stopped, so a callback that still arrives finds it and delivers nothing.
void XmlEventReader::fail(std::string message) {
    if (error_) {
        return;
    }
    error_ = std::move(message);
    if (context_ != nullptr) {
        xmlStopParser(context_);
    }
}

void XmlEventReader::rethrowListenerException() {
    if (listenerException_) {
        // The stored exception is cleared before it is thrown, so it reaches the caller once;
        // later calls return false because error_ remains.
        std::exception_ptr exception = std::exchange(listenerException_, nullptr);
        std::rethrow_exception(exception);
    }
}

}  // namespace oskit
