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

// XML allows blanks around the equals sign of an attribute: each reads as the attribute written without them, and the
// tag keeps them.
TEST(Xml, ReadsAnAttributeAsWrittenWithoutTheBlanksAroundItsSign)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a x =\"1\"></a>", "<a x=\"1\"/>"},
        {"<a x= \"1\"></a>", "<a x=\"1\"/>"},
        {"<a x = \"1 2\" y\t=\t'3' z=\"4\"></a>", "<a x=\"1 2\" y=\"3\" z=\"4\"/>"},
        {"<a x = \"it's > /\"></a>", "<a x=\"it's > /\"/>"},
        {"<a x = ></a>", "<a x=\"\"/>"},
        {"<r><a x = /></r>", "<r><a x=\"\"/></r>"},
        // Without a sign, a word stands alone, as before.
        {"<a word x=></a>", "<a word=\"or\" x=\"\"/>"},
        {"<a x=\"1\" y></a>", "<a x=\"1\" y=\"\"/>"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(XmlWriter::write(parse(text)), written) << text;

    const auto root = parse("<a><b ID = \"1\" /></a>");
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children().front()->tag(), "b ID = \"1\" ");
    EXPECT_EQ(root->children().front()->getAttribute("ID"), "1");
}

// A value that no quote opens is no XML value: it names nothing, rather than what is left of it once cut to fit the
// quotes that it lacks.
TEST(Xml, AValueThatNoQuoteOpensIsEmpty)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a ID=123></a>", "<a ID=\"\"/>"},
        {"<a ID=x3x y='2'></a>", "<a ID=\"\" y=\"2\"/>"},
        {"<a ID = 123 ></a>", "<a ID=\"\"/>"},
        {"<a ID=1></a>", "<a ID=\"\"/>"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(XmlWriter::write(parse(text)), written) << text;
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

// The first of what a text holds that XML does not, where the parse followed it; the tree is built as before.
TEST(Xml, GivesTheFirstFlawOfTheText)
{
    using Kind = XmlParser::Flaw::Kind;
    const struct {
        const char* text;
        std::optional<XmlParser::Flaw> flaw;
    } cases[] = {
        {"<?xml?><a><b>1</b></a>", std::nullopt},
        {"<?xml?><a><b>1</B><c/></A>", std::nullopt},
        {"<?xml?><a><b>1</a>", XmlParser::Flaw{Kind::LeftOpen, "b", 10}},
        {"<?xml?><a><b><c></a></a>", XmlParser::Flaw{Kind::LeftOpen, "b", 10}},
        {"<?xml?><a><b></b>", XmlParser::Flaw{Kind::LeftOpen, "a", 7}},
        {"<?xml?><a></x></a>", XmlParser::Flaw{Kind::StrayClosing, "x", 10}},
        {"<?xml?><!DOCTYPE a SYSTEM \"a.dtd\"><a></a>", XmlParser::Flaw{Kind::Declaration, "!DOCTYPE", 7}},
        {"<a></a>", XmlParser::Flaw{Kind::NoDeclaration, "a", 0}},
        {"<?xml?><a></a><!DOCTYPE a>", XmlParser::Flaw{Kind::Declaration, "!DOCTYPE", 14}},
        {"<!DOCTYPE a><a></a>", XmlParser::Flaw{Kind::Declaration, "!DOCTYPE", 0}},
        {"<?xml?><!DOCTYPE a><a><b></a>", XmlParser::Flaw{Kind::LeftOpen, "b", 22}},
        {"<!DOCTYPE a><a></x>", XmlParser::Flaw{Kind::StrayClosing, "x", 15}},
        {" </a>", XmlParser::Flaw{Kind::NoDeclaration, "a", 1}},
        {"", XmlParser::Flaw{Kind::NoDeclaration, "", 0}},
        {"<?xml?><a></x>", XmlParser::Flaw{Kind::StrayClosing, "x", 10}},
        // The tag of a quote left open takes in the rest of the text, the closing tags that it seems to hold too.
        {"<?xml?><a><b c='1\"></b></a>", XmlParser::Flaw{Kind::QuoteLeftOpen, "b", 10}},
        {"<?xml version='1.0\"?><a></a>", XmlParser::Flaw{Kind::QuoteLeftOpen, "?xml", 0}},
        {"<?xml?><a></a x='>", XmlParser::Flaw{Kind::QuoteLeftOpen, "/a", 10}},
        {"<?xml?><a></x><b c=\"></a>", XmlParser::Flaw{Kind::StrayClosing, "x", 10}},
        {"<?xml?><a><b c='1' d=\"2\"></b></a>", std::nullopt},
        // A quote that no sign comes before runs on as far.
        {"<?xml?><a><b c=1'2></b></a>", XmlParser::Flaw{Kind::QuoteLeftOpen, "b", 10}},
        {"<?xml?><a><b c=\"1\"'></b></a>", XmlParser::Flaw{Kind::QuoteLeftOpen, "b", 10}},
        {"<?xml?><a><b c'=\"1\"></b></a>", XmlParser::Flaw{Kind::QuoteLeftOpen, "b", 10}},
        {"<?xml?><!DOCTYPE a SYSTEM \"a.dtd\"><a c='1'></a>", XmlParser::Flaw{Kind::Declaration, "!DOCTYPE", 7}},
        // Not followed: no flaw.
        {"<?xml?><a><b></a>x", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        std::optional<XmlParser::Flaw> flaw = XmlParser::Flaw{Kind::StrayClosing, "stale", 99};
        XmlParser::parse(text, std::make_shared<XmlElement>(""), nullptr, &flaw);
        ASSERT_EQ(flaw.has_value(), expected.has_value()) << text;
        if (!flaw)
            continue;
        EXPECT_EQ(flaw->kind, expected->kind) << text;
        EXPECT_EQ(flaw->name, expected->name) << text;
        EXPECT_EQ(flaw->offset, expected->offset) << text;
    }
    EXPECT_EQ(XmlWriter::write(parse("<?xml?><a><b>1</a>")), "<a><b>1</b></a>");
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
