#include "common/xml/parser.h"
#include "common/xml/writer.h"

#include <gmock/gmock.h>

namespace {

using namespace Common;

shared_ptr<XmlElement> parse(std::string_view text)
{
    auto root = std::make_shared<XmlElement>("stale");
    root->setAttribute("stale", "1");
    XmlParser::parse(text, root);
    return root;
}

TEST(Xml, ParsesTolerantly)
{
    constexpr char kNothing[] = "</>";
    const std::pair<const char*, const char*> cases[] = {
        {"<a y='2' x=\"1\" y=\"3\"> t </a>", "<a x=\"1\" y=\"3\"> t </a>"},
        {"<a x=\"it's > /\"><b/></a>", "<a x=\"it's > /\"><b/></a>"},
        {"<a><!-- 2 > 1 -- - --><b>&lt;</b></a> <!-- end -->\t", "<a><b>&lt;</b></a>"},
        {"<a><b/>t</a>", "<a><b>t</b></a>"},
        {"<a><b></wrong></a", "<a><b/></a>"},
        {"<a><b></b><c x='1'", "<c x=\"1\"/>"},
        {"<a></a><b></b>", "<b/>"},
        {"<a word x=></a>", "<a word=\"or\" x=\"\"/>"},
        {"", kNothing},
        {"<a/>", kNothing},
        {"<a></a></a>", kNothing},
        {"<a></a>text", kNothing},
        {"<a>< b></a>", kNothing},
        {"<a><!-- never closed <b></b></a>", kNothing},
        // Within a text, a comment or an instruction is no part of it, and character data is text as it stands.
        {"<a><!-- c -->1</a>", "<a>1</a>"},
        {"<a> 1<!-- c -->0 <?pi x?>2<?pi?></a>", "<a> 10 2</a>"},
        {"<a><![CDATA[1 < 2 <b/> <!-- c -->]]>3<![CDATA[]]></a>", "<a>1 < 2 <b/> <!-- c -->3</a>"},
        {"<a><b/><?pi?><c/>t<!-- c -->u</a>", "<a><b/><c>tu</c></a>"},
        {"<a><b></b><?pi?> <![CDATA[ ]]><!-- c --><c></c></a>", "<a><b/><c/></a>"},
        {"<a><?xml version=\"1.0\"?>t</a>", "<a>t</a>"},
        {"<a><b></b><![CDATA[t]]></a>", kNothing},
        {"<a><?pi never closed</a>", kNothing},
        {"<a><![CDATA[never closed</a>", kNothing},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(XmlWriter::write(parse(text)), written) << text;
}

// The attributes come sorted and without duplicates; the tag keeps them as written.
TEST(Xml, KeepsEachOpeningTagAsWritten)
{
    const auto root = parse("<a><b  y='2' x=\"it's > /\"\ty=\"3\" /><Encryption Password>t</Encryption></a>");

    const XmlElement::Children& children = root->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.front()->tag(), "b  y='2' x=\"it's > /\"\ty=\"3\" ");
    EXPECT_EQ(children.back()->tag(), "Encryption Password");
    EXPECT_EQ(children.back()->getName(), "Encryption");
    EXPECT_EQ(root->tag(), "a");
}

TEST(Xml, TheDeclarationBecomesTheRoot)
{
    const auto root = parse("<?xml version=\"1.0\"?><Config.document><Action>Configure</Action></Config.document>");

    EXPECT_EQ(root->getName(), "?xml");
    EXPECT_EQ(root->getAttribute("version"), "1.0\"");
    EXPECT_EQ(root->getChild("Config.document")->getChild("Action")->getText(), "Configure");
    EXPECT_FALSE(root->hasChild("config.document"));
}

// Each instruction before the first element holds the rest, as the declaration does, whatever it says; after it, an
// instruction is passed over.
TEST(Xml, TheInstructionsBeforeTheFirstElementHoldTheDocument)
{
    const std::string document = "<Config.document><Action>Configure</Action></Config.document>";
    for (const std::string prolog : {"<?XML version=\"1.0\"?>", "<?xml-stylesheet href=\"a.xsl\"?>",
                                     "<?pi?><?xml version=\"1.0\"?> <!-- c --><?pi?>"}) {
        SCOPED_TRACE(prolog);
        const auto root = parse(prolog + document);
        EXPECT_EQ(root->getChild("Config.document")->getChild("Action")->getText(), "Configure");
    }
    const auto root = parse("<?xml version=\"1.0\"?><Config.document><?xml version=\"1.0\"?><Action>Configure"
                            "</Action></Config.document>");
    EXPECT_EQ(root->getChild("Config.document")->getChild("Action")->getText(), "Configure");
}

// Where something that is no text stood within a text, or character data began or ended, once for each place.
TEST(Xml, KeepsWhereATextWasCut)
{
    const auto root = parse("<a><!-- c -->x<?pi?><!-- d -->y<![CDATA[z]]><!-- e --></a>");
    EXPECT_EQ(root->getText(), "xyz");
    EXPECT_EQ(root->textCuts(), (std::vector<std::size_t>{1, 2}));
}

TEST(Xml, SaysWhereItCouldNotFollowTheText)
{
    const auto root = std::make_shared<XmlElement>("");
    EXPECT_EQ(XmlParser::parse("<a>1</a>", root), std::nullopt);
    EXPECT_EQ(XmlParser::parse("", root), std::nullopt);
    EXPECT_EQ(XmlParser::parse("<a>\n<b/>\n</a>x", root), 13u);
    EXPECT_EQ(XmlParser::parse("<a><!-- open</a>", root), 3u);
}

TEST(Xml, DeepNestingDoesNotOverflowTheStack)
{
    std::string text;
    for (int depth = 0; depth < 50'000; ++depth)
        text += "<a>";
    for (int depth = 0; depth < 50'000; ++depth)
        text += "</a>";

    EXPECT_TRUE(parse(text)->hasChild("a"));
}

} // namespace
