#pragma once
// What makes a script object an XML node (XMLNode, XML): its kind, name or text, and
// its place in a tree. The collector follows the links (machine.cpp).
#include <string>
#include <vector>

#include "flash/avm1/xml_parser.h"

namespace flash::avm1 {

class Object;

struct XmlNodeData {
    int type = static_cast<int>(XmlNodeType::Element);  // 1 element, 3 text (others as text)
    bool hasName = false;                               // elements: false for a document's root
    std::string name;
    bool hasValue = false;  // text nodes
    std::string value;
    Object* parent = nullptr;
    std::vector<Object*> children;
    Object* attributes = nullptr;  // a plain object, its properties the attributes
    Object* childNodes = nullptr;  // an array kept equal to children

    // XML documents: their settings and what the last parse found.
    bool document = false;
    bool ignoreWhite = false;
    std::string contentType = "application/x-www-form-urlencoded";
    double status = 0;
    int loaded = -1;  // -1 undefined (never loaded), else 0 or 1
    bool hasXmlDecl = false;
    std::string xmlDecl;
    bool hasDocTypeDecl = false;
    std::string docTypeDecl;
};

}  // namespace flash::avm1
