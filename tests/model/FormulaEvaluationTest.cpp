// Evaluation of key formulas by the emulator.
#include <gtest/gtest.h>

#include "model/untZulen.h"
#include "platform/Exceptions.h"

namespace {

// Evaluates a formula on main key 5 (index 4) of a panel with no window.
class FormulaEvaluation : public ::testing::Test
{
protected:
    TZulen Zulen{nullptr};
    TKey &Key = *Zulen.Keys[4];

    bool Evaluate(const QString &tokens, const QString &args = QString())
    {
        Key.Tokens = tokens;
        Key.Args = args;
        Key.Calculate();
        return Key.Input;
    }
};

TEST_F(FormulaEvaluation, TokenStrings)
{
    const struct {
        const char *tokens;
        bool result;
    } cases[] = {
        {"1F", true},       {"0F", false},     {"F", false},      {"", false},
        {"1B0A0F", true},   // 1 Or 0 And 0
        {"1A0B1F", true},   // (1 And 0) Or 1
        {"0A1B1F", true},   {"1A1A0F", false},
        {"1B1C1F", false},  // (1 Or 1) Xor 1
        {"709F", true},     // Not (0)
        {"719F", false},    {"71A09F", true}, // Not (1 And 0)
        {"D110DF", true},   {"D100DF", false}, // Maj (1, 1, 0) / Maj (1, 0, 0)
        {"61B08A0F", false}, // (1 Or 0) And 0
        {"12341F", true},    // characters that are no tokens are skipped
        {"0B1Fxyz", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Evaluate(QString::fromLatin1(c.tokens)), c.result) << c.tokens;
}

TEST_F(FormulaEvaluation, MalformedFormulasStayInsideTheStacks)
{
    for (const char *tokens : {"8F", "9F", "AF", "1BF", "88881F", "99991F", "DF", "D1F", "1DDDDDDF"})
        EXPECT_NO_THROW(Evaluate(QString::fromLatin1(tokens))) << tokens;
    // Deeper than the stacks: evaluated as false, never outside them.
    EXPECT_FALSE(Evaluate(QString(200, u'1') + QStringLiteral("F")));
    EXPECT_FALSE(Evaluate(QString(200, u'6') + QStringLiteral("1F")));
    EXPECT_TRUE(Evaluate(QString(100, u'6') + QStringLiteral("1") + QString(100, u'8') + QStringLiteral("F")));
}

TEST_F(FormulaEvaluation, Arguments)
{
    TBus &loop3 = *Zulen.Buses[2];
    ASSERT_EQ(loop3.State, bsNorm);
    const struct {
        const char *args;
        bool result;
    } cases[] = {
        {"1203", true},  // loop 3 in "Норма"
        {"1403", false}, // loop 3 in "Пожар"
        {"2103", true},  // loop 3 powered
        {"2203", false}, // loop 3 not powered
        {"2003", false}, // never set by the emulator
        {"3005", false}, // key 5 input (its own, of the previous step)
        {"3105", true},  // key 5 input off
        {"3201", false}, // key 1 disconnected
        {"3301", false}, {"3401", false},
        {"1a03", false}, // other codes compare with the loop's state
        {"120c", true},  // lower-case digits are read too
    };
    for (const auto &c : cases) {
        Key.Input = false;
        EXPECT_EQ(Evaluate(QStringLiteral("5F"), QString::fromLatin1(c.args)), c.result) << c.args;
    }
}

TEST_F(FormulaEvaluation, ArgumentsFollowTheModel)
{
    Zulen.Buses[2]->State = bsFire;
    EXPECT_TRUE(Evaluate(QStringLiteral("5F"), QStringLiteral("1403")));
    Zulen.Buses[2]->Powered = false;
    EXPECT_TRUE(Evaluate(QStringLiteral("5F"), QStringLiteral("2203")));
    Zulen.Keys[0]->Connected = false;
    Zulen.Keys[1]->ShortFault = true;
    Zulen.Keys[25]->OpenFault = true;
    Zulen.Keys[7]->Input = true;
    EXPECT_TRUE(Evaluate(QStringLiteral("5A5A5A5F"), QStringLiteral("32013302341A3008")));
    Zulen.Keys[7]->Input = false;
    EXPECT_FALSE(Evaluate(QStringLiteral("5A5A5A5F"), QStringLiteral("32013302341A3008")));
    // The k-th argument token uses the k-th group of four, inside "Maj (" too.
    EXPECT_TRUE(Evaluate(QStringLiteral("D555DA5F"), QStringLiteral("3201330212012101")));
}

TEST_F(FormulaEvaluation, ObjectNumbersOutsideTheirRangeAreFalse)
{
    for (const char *args : {"1200", "120D", "12FF", "2100", "210D", "2200", "3000", "301B", "31FF", "32FF", "33FF",
                             "34FF"})
        EXPECT_FALSE(Evaluate(QStringLiteral("5F"), QString::fromLatin1(args))) << args;
    EXPECT_TRUE(Evaluate(QStringLiteral("5F"), QStringLiteral("310C")));
    EXPECT_TRUE(Evaluate(QStringLiteral("5F"), QStringLiteral("311A")));
}

TEST_F(FormulaEvaluation, NonHexArgumentRaisesConversionErrorAndKeepsInput)
{
    Key.Tokens = QStringLiteral("1F");
    Key.Calculate();
    ASSERT_TRUE(Key.Input);
    for (const char *args : {"", "12", "120", "12G3", "x203", " 203", "+1+3"}) {
        Key.Tokens = QStringLiteral("5F");
        Key.Args = QString::fromLatin1(args);
        EXPECT_THROW(Key.Calculate(), platform::EConvertError) << args;
        EXPECT_TRUE(Key.Input) << args;
    }
    try {
        Evaluate(QStringLiteral("55F"), QStringLiteral("1203"));
        FAIL() << "no conversion error";
    } catch (const platform::EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'0x' is not a valid integer value"));
    }
}

TEST_F(FormulaEvaluation, KeysNotInUseAreOff)
{
    TKey &logic = *Zulen.Keys[14];
    logic.Tokens = QStringLiteral("1F");
    logic.Calculate();
    EXPECT_TRUE(logic.Input);
    Zulen.Buses[0]->SetType(btFire1); // a fire loop's logic key is not used
    ASSERT_FALSE(logic.Used);
    logic.Calculate();
    EXPECT_FALSE(logic.Input);
}

TEST_F(FormulaEvaluation, StepSkipsFaultAndFireKeysAndUnusedKeys)
{
    for (auto &key : Zulen.Keys)
        key->Tokens = QStringLiteral("1F");
    Zulen.Buses[0]->SetType(btLogic);
    Zulen.Buses[1]->SetType(btFire1);
    Zulen.Calculate();
    for (int k = 0; k < KeyCount; ++k) {
        const bool expected = k != kiFault && k != kiFire && Zulen.Keys[k]->Used;
        EXPECT_EQ(Zulen.Keys[k]->Input, expected) << "key " << k;
    }
    EXPECT_TRUE(Zulen.Keys[14]->Input);
    EXPECT_FALSE(Zulen.Keys[15]->Input);
}

TEST_F(FormulaEvaluation, StepEvaluatesKeysInIndexOrder)
{
    // Key 3 (index 2) reads key 4's input, key 4 (index 3) reads key 3's.
    Zulen.Keys[2]->Tokens = QStringLiteral("5F");
    Zulen.Keys[2]->Args = QStringLiteral("3004");
    Zulen.Keys[3]->Tokens = QStringLiteral("5F");
    Zulen.Keys[3]->Args = QStringLiteral("3003");
    Zulen.Keys[3]->Input = true;
    Zulen.Calculate();
    // Key 3 saw key 4's input of the previous step, key 4 key 3's of this one.
    EXPECT_TRUE(Zulen.Keys[2]->Input);
    EXPECT_TRUE(Zulen.Keys[3]->Input);
}

TEST_F(FormulaEvaluation, ConversionErrorStopsTheStep)
{
    Zulen.Keys[2]->Tokens = QStringLiteral("5F");
    Zulen.Keys[2]->Args = QStringLiteral("ZZ01");
    Zulen.Keys[3]->Tokens = QStringLiteral("1F");
    int done = 0;
    TEmuControls controls;
    controls.CalculateDone = [&] { ++done; };
    Zulen.SetEmuControls(&controls);
    EXPECT_THROW(Zulen.Calculate(), platform::EConvertError);
    EXPECT_FALSE(Zulen.Keys[3]->Input);
    EXPECT_EQ(done, 0);
    Zulen.Keys[2]->Args = QStringLiteral("1201");
    Zulen.Calculate();
    EXPECT_TRUE(Zulen.Keys[3]->Input);
    EXPECT_EQ(done, 1);
}

} // namespace
