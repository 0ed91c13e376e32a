/*
 * Tests the code page conversion both ways: every byte round-trips, sample characters map to known
 * bytes, and exactly 256 characters of the basic plane are encodable. Unencodable text is found by
 * IsCp1251 and FirstNonCp1251 and refused by ToCp1251 with an EConvertError. TCp1251Validator
 * keeps such characters out of a QLineEdit, whether typed or pasted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QKeyEvent>

#include "platform/Cp1251.h"
#include "platform/Cp1251Validator.h"
#include "platform/Exceptions.h"

using namespace platform;

TEST(Cp1251, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Decoding all 256 bytes must give one character per byte, and encoding them back must give
    // the same bytes, so no byte is lost or merged.
    const QString text = FromCp1251(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1251(text), all);
}

TEST(Cp1251, KnownCharacters)
{
    struct Case { char16_t ch; unsigned char byte; };
    const Case cases[] = {
        {u'A', 0x41},   {u'А', 0xC0},   {u'я', 0xFF},   {u'Ё', 0xA8},
        {u'ё', 0xB8},   {u'№', 0xB9},   {u'€', 0x88},   {u'«', 0xAB},
        {u'»', 0xBB},   {u'—', 0x97},   {u'Ґ', 0xA5},   {0x00A0, 0xA0},
        {0x0098, 0x98}, // the code page's one undefined byte
    };
    for (const Case &c : cases) {
        unsigned char b = 0;
        ASSERT_TRUE(ToCp1251(QChar(c.ch), b)) << int(c.ch);
        EXPECT_EQ(b, c.byte) << int(c.ch);
        EXPECT_EQ(FromCp1251(c.byte), QChar(c.ch)) << int(c.byte);
    }
}

TEST(Cp1251, ExactlyTheCodePageCharactersAreEncodable)
{
    // Every one of the 256 bytes has its own character and no other
    // character of the basic plane gets a byte.
    int encodable = 0;
    // Each of the 65536 code units is tried alone, surrogates included. Every encodable one must
    // decode back to itself, and exactly 256 may encode, so the mapping is one to one.
    for (int u = 0; u < 0x10000; ++u) {
        unsigned char b;
        if (ToCp1251(QChar(char16_t(u)), b)) {
            ++encodable;
            EXPECT_EQ(FromCp1251(b).unicode(), u);
        }
    }
    EXPECT_EQ(encodable, 256);
}

TEST(Cp1251, UnencodableCharactersAreRefused)
{
    const QString text = QStringLiteral("Шлейф ✓ Ä");
    EXPECT_FALSE(IsCp1251(text));
    // "Шлейф" fills indexes 0 to 4 and the space takes 5, so the check mark at 6 is the first
    // unencodable character; -1 means there is none.
    EXPECT_EQ(FirstNonCp1251(text), 6);
    EXPECT_FALSE(IsCp1251(QChar(u'Ä')));
    EXPECT_TRUE(IsCp1251(QStringLiteral("Шлейф №1 «ЛОГ»")));
    EXPECT_EQ(FirstNonCp1251(QStringLiteral("Шлейф")), -1);
    EXPECT_THROW(ToCp1251(text), EConvertError);
    try {
        ToCp1251(QStringLiteral("a\u2713"));
        FAIL() << "encoded a character the code page lacks";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("U+2713"))) << e.what();
    }
}

TEST(Cp1251, LineEditRefusesUnencodableInput)
{
    QLineEdit edit;
    edit.setValidator(new TCp1251Validator(&edit));
    edit.show();
    auto type = [&](const QString &text) {
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&edit, &key);
        }
    };
    // Typed one key at a time, the check mark is refused alone and the rest is kept. A paste that
    // holds one is refused whole, while an encodable paste is appended.
    type(QStringLiteral("Шлейф ✓№1"));
    EXPECT_EQ(edit.text(), QStringLiteral("Шлейф №1"));
    // A paste with a character outside the code page is not taken at all.
    QApplication::clipboard()->setText(QStringLiteral(" ✓ ok"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("Шлейф №1"));
    QApplication::clipboard()->setText(QStringLiteral(" «ок»"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("Шлейф №1 «ок»"));
}
