#include "ScriptTestSupport.h"

#include "zeb/script/LuaValueTypes.h"

#include <cmath>

using namespace zeb;
using namespace zebtest;
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

using ScriptValueTypes = ScriptStateTest;

TEST_F(ScriptValueTypes, ConstructorsFollowTheirArgumentForms)
{
    struct Case
    {
        const char* expression;
        const char* text;
    };
    const Case cases[] = {
        {"Color()", "0.000000 0.000000 0.000000 0.000000"},
        {"Color(0.5)", "0.500000 0.500000 0.500000 0.500000"},
        {"Color('0.5')", "0.500000 0.500000 0.500000 0.500000"},
        {"Color(1, 0.5, 0.25)", "1.000000 0.500000 0.250000 0.000000"},
        {"Color(1, 2)", "1.000000 2.000000 0.000000 0.000000"},
        {"Color({1, 2, 3, 4})", "1.000000 2.000000 3.000000 4.000000"},
        {"Color({r = 1, g = 2, b = 3, a = 4})", "1.000000 2.000000 3.000000 4.000000"},
        {"Color(Color(1, 2, 3, 4))", "1.000000 2.000000 3.000000 4.000000"},
        {"Vector3()", "0.000000 0.000000 0.000000"},
        {"Vector3({1, 2, 3})", "1.000000 2.000000 3.000000"},
        {"Vector3({x = 1, y = 2, z = 3})", "1.000000 2.000000 3.000000"},
        {"Vector3({[2] = 9, x = 1, y = 2, z = 3})", "1.000000 2.000000 3.000000"},
        {"Vector3(1, 2)", "1.000000 2.000000 0.000000"},
        {"Vector3(1, 2, 3, 4)", "1.000000 2.000000 3.000000"},
        {"Vector3(7)", "7.000000 7.000000 7.000000"},
        {"Vector4(Vector3(1, 2, 3), 4)", "1.000000 2.000000 3.000000 4.000000"},
        {"Vector4(Vector3(1, 2, 3), 'x')", "1.000000 2.000000 3.000000 0.000000"},
        {"Vector4(1, 2, 3)", "1.000000 2.000000 3.000000 0.000000"},
        {"Quat()", "0.000000 0.000000 0.000000 1.000000"},
        {"Quat(1, 2)", "1.000000 2.000000 0.000000 1.000000"},
        {"Quat(1, 2, 3)", "1.000000 2.000000 3.000000 1.000000"},
        {"Quat({x = 1, y = 2, z = 3, w = 4})", "1.000000 2.000000 3.000000 4.000000"},
        {"Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1)",
         "1.000000 0.000000 0.000000\n0.000000 1.000000 0.000000\n0.000000 0.000000 1.000000"},
        {"Matrix3.Identity()", "1.000000 0.000000 0.000000\n0.000000 1.000000 0.000000\n0.000000 0.000000 1.000000"},
        {"Matrix3({col0 = Vector3(1, 2, 3), col1 = Vector3(4, 5, 6), col2 = Vector3(7, 8, 9)})",
         "1.000000 4.000000 7.000000\n2.000000 5.000000 8.000000\n3.000000 6.000000 9.000000"},
        {"Matrix4(Quat(), Vector3(1, 2, 3)):GetTranslation()", "1.000000 2.000000 3.000000"},
        {"WideVector3(150)", "50.000000 150.000000 50.000000 - 1 1"},
        {"WideVector3(-150, 2)", "-50.000000 2.000000 0.000000 - -1 0"},
        {"WideVector3(150, 2, 3)", "150.000000 2.000000 3.000000 - 0 0"},
        {"WideVector3(1, 2, 3, 4, 5)", "1.000000 2.000000 3.000000 - 4 0"},
        {"WideVector3(1, 2, 3, 4, 5, 6)", "1.000000 2.000000 3.000000 - 4 6"},
        {"WideVector3(1, 2, 3, 70000)", "1.000000 2.000000 3.000000 - 4464 0"},
        {"WideVector3(150):GetVector3()", "150.000000 150.000000 150.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.text) << c.expression;
}

TEST_F(ScriptValueTypes, BadArgumentsRaiseTheirErrors)
{
    struct Case
    {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"Color(true)", "cannot create Color"},
        {"Vector3('abc')", "cannot create Vector3"},
        {"Vector4(Vector3())", "cannot create Vector4"},
        {"Quat({})", "number expected"},
        {"Quat(true)", "cannot create Quat"},
        {"Matrix3(1, 2, 3, 4, 5, 6, 7, 8)", "Matrix3 creation arg error"},
        {"Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "Matrix3 creation arg error"},
        {"Matrix3({})", "Matrix3 creation arg error"},
        {"Matrix4(1)", "Matrix4 creation arg error"},
        {"Matrix4(Vector3(), Quat())", "Matrix4 creation arg error"},
        {"Vector4(1, 'x')", "number expected"},
        {"Vector3({x = 1, y = 'a', z = 3})", "number expected"},
        {"2 * Color(1)", "zeb.Color expected"},
        {"Vector3() * Vector3()", "number expected"},
        {"Vector3.Dot(Vector3(), Vector4())", "zeb.Vector3 expected"},
        {"(function() local w = Vector3(1, 2, 3) w.x = 1 end)()", "index"},
        {"Quat():GetX()", "GetX"},
        {"WideVector3(1, 2, 3, 'a')", "number expected"},
    };
    for (const Case& c : cases)
    {
        const std::string message = Run(std::string("local v = ") + c.code);
        EXPECT_TRUE(Contains(message, c.message)) << c.code << " -> " << message;
    }
}

TEST_F(ScriptValueTypes, ArithmeticAndIdentity)
{
    EXPECT_EQ(Eval("Vector3(1, 2, 3) * 2"), "2.000000 4.000000 6.000000");
    EXPECT_EQ(Eval("2 * Vector3(1, 2, 3)"), "2.000000 4.000000 6.000000");
    EXPECT_EQ(Eval("2 * Vector4(1, 2, 3, 4)"), "2.000000 4.000000 6.000000 8.000000");
    EXPECT_EQ(Eval("2 * Quat(1, 2, 3, 4)"), "2.000000 4.000000 6.000000 8.000000");
    EXPECT_EQ(Eval("Quat(2, 4, 6, 8) / 2"), "1.000000 2.000000 3.000000 4.000000");
    EXPECT_EQ(Eval("-Vector3(1, -2, 0)"), "-1.000000 2.000000 0.000000");
    EXPECT_EQ(Eval("Vector3(1, 0, 0):Cross(Vector3(0, 1, 0))"), "0.000000 0.000000 1.000000");
    EXPECT_EQ(Eval("Vector3.Dot(Vector3(1, 2, 3), Vector3(4, 5, 6))"), "32");
    EXPECT_EQ(Eval("Color(1, 2, 3, 4) - Color(1, 1, 1, 1)"), "0.000000 1.000000 2.000000 3.000000");
    EXPECT_EQ(Eval("Vector3(3, 4, 0):GetLength()"), "5");
    EXPECT_EQ(Eval("Vector4(1, 1, 1, 1):GetLengthSqr()"), "4");
    EXPECT_EQ(Eval("Vector4(1, 2, 3, 4):GetXYZ()"), "1.000000 2.000000 3.000000");
    EXPECT_EQ(Eval("Quat.GetX(Quat(5, 6, 7, 8))"), "5");
    // Values are userdata: equal components are not equal values.
    EXPECT_EQ(Eval("Vector3(1, 2, 3) == Vector3(1, 2, 3)"), "false");
    EXPECT_EQ(Eval("(function() local v = Vector3() return v == v end)()"), "true");
    EXPECT_EQ(Eval("Vector3(1, 2, 3).x"), "nil");
    EXPECT_EQ(Eval("Vector3(0, 0, 0):Normalize():GetX() ~= Vector3(0, 0, 0):Normalize():GetX()"), "true");
    EXPECT_NEAR(Number("Vector3(3, 0, 4):Normalize():GetZ()"), 0.8, 1e-6);
}

TEST_F(ScriptValueTypes, RotationsAgreeBetweenQuaternionsAndMatrices)
{
    // A positive angle about z turns x toward y, the same way for both.
    EXPECT_NEAR(Number("Quat.RotationZ(math.pi / 2):Rotate(Vector3(1, 0, 0)):GetY()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("(Matrix3.RotationZ(math.pi / 2) * Vector3(1, 0, 0)):GetY()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("(Matrix3.RotationX(math.pi / 2) * Vector3(0, 1, 0)):GetZ()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("(Matrix3.RotationY(math.pi / 2) * Vector3(0, 0, 1)):GetX()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("((Matrix4.Rotation(Quat.RotationY(0.7)) * Vector4(0, 0, 1, 1)):GetXYZ() - "
                       "Quat.RotationY(0.7):Rotate(Vector3(0, 0, 1))):GetLength()"),
                0.0, 1e-6);
    EXPECT_EQ(Eval("Quat.Rotation(Vector3(0, 1, 0), Vector3(0, -1, 0))"), "0.000000 0.000000 0.000000 1.000000");
    EXPECT_NEAR(Number("Quat.GetW(Quat.Rotation(math.pi, Vector3(0, 0, 1)))"), 0.0, 1e-6);
    EXPECT_NEAR(Number("Quat.Rotation(Vector3(1, 0, 0), Vector3(0, 1, 0)):Rotate(Vector3(1, 0, 0)):GetY()"), 1.0,
                1e-5);
    // Rz(z) * Ry(y) * Rx(x): x is applied first.
    EXPECT_NEAR(Number("((Matrix4.RotationZYX(Vector3(math.pi / 2, 0, math.pi / 2)) * Vector4(0, 1, 0, 0)):GetXYZ() "
                       "- Vector3(0, 0, 1)):GetLength()"),
                0.0, 1e-6);
}

TEST_F(ScriptValueTypes, MatricesTranslateMultiplyAndInvert)
{
    EXPECT_EQ(Eval("Matrix4.Translation(Vector3(1, 2, 3)):Translate(Vector3(4, 5, 6)):GetTranslation()"),
              "4.000000 5.000000 6.000000");
    EXPECT_EQ(Eval("(Matrix4.Scale(Vector3(2, 3, 4)) * Vector4(1, 1, 1, 1))"), "2.000000 3.000000 4.000000 1.000000");
    EXPECT_NEAR(Number("(function() local m = Matrix4.RotTranslation(Quat.RotationX(0.3), Vector3(1, 2, 3)) "
                       "local p = Matrix4.Inverse(m) * m return (p:GetCol3() - Vector4(0, 0, 0, 1)):GetLength() + "
                       "(p:GetCol0() - Vector4(1, 0, 0, 0)):GetLength() end)()"),
                0.0, 1e-5);
    EXPECT_NEAR(Number("(function() local m = Matrix3(2, 0, 0, 0, 3, 0, 1, 0, 4) local p = Matrix3.Inverse(m) * m "
                       "return (p:GetCol2() - Vector3(0, 0, 1)):GetLength() end)()"),
                0.0, 1e-3);
    // A non-unit quaternion gives a scaled rotation through the constructor, a pure one through
    // RotTranslation.
    EXPECT_NEAR(Number("Matrix4(Quat(0, 0, 0, 2), Vector3()):GetCol0():GetX()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("Matrix4.RotTranslation(Quat(0, 0, 0, 2), Vector3()):GetCol0():GetX()"), 1.0, 1e-6);
    EXPECT_NEAR(Number("Matrix4(Quat(0, 0, 1, 1), Vector3()):GetCol0():GetX()"), -1.0, 1e-6);
}

TEST_F(ScriptValueTypes, SupportOperationsCarryValuesBothWays)
{
    impl::LuaValue<Vector3>::Push(state, Vector3(1, 2, 3));
    EXPECT_TRUE(impl::LuaValue<Vector3>::Is(state, -1));
    EXPECT_FALSE(impl::LuaValue<Vector4>::Is(state, -1));
    const Vector3 v = impl::LuaValue<Vector3>::To(state, -1);
    EXPECT_EQ(v.y, 2.0f);
    const Quat q = impl::LuaValue<Quat>::To(state, -1); // not a Quat: the identity
    EXPECT_EQ(q.w, 1.0f);
    const Matrix4 m = impl::LuaValue<Matrix4>::To(state, -1);
    EXPECT_EQ(m.col[3].w, 1.0f);
    EXPECT_EQ(impl::LuaValue<Vector3>::Opt(state, 100, Vector3(9, 9, 9)).x, 9.0f);
    lua_pop(state, 1);
    lua_pushlightuserdata(state, nullptr);
    EXPECT_FALSE(impl::LuaValue<Color>::Is(state, -1));
    lua_pop(state, 1);
}

TEST(ScriptMathRoutines, SineAndCosineFollowTheSinglePrecisionRoutine)
{
    for (float angle : {0.0f, 0.5f, 1.0f, 2.5f, -3.0f, 10.0f, 100.0f})
    {
        float s = 0, c = 0;
        impl::SinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(angle), 2e-6) << angle;
        EXPECT_NEAR(c, std::cos(angle), 2e-6) << angle;
    }
}

// ---- zebmath -----------------------------------------------------------------------------------

TEST_F(ScriptValueTypes, ZebMathRoundsToSinglePrecision)
{
    struct Case
    {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        {"zebmath.PI", 3.1415927410125732},
        {"zebmath.Sin(0.1)", 0.0998334214091301},
        {"zebmath.Rsqrt(0)", static_cast<double>(1e30f)},
        {"zebmath.Rsqrt(-4)", static_cast<double>(1e30f)},
        {"zebmath.Rsqrt(4)", 0.5},
        {"zebmath.Clamp(5, 0, 10)", 5},
        {"zebmath.Clamp(-1, 0, 10)", 0},
        {"zebmath.Clamp(5, 10, 0)", 0},
        {"zebmath.Clamp(0/0, 0, 10)", 0},
        {"zebmath.Saturate(1.5)", 1},
        {"zebmath.Saturate(-0.5)", 0},
        {"zebmath.Min(3)", 3},
        {"zebmath.Min(3, 1, 2)", 1},
        {"zebmath.Max(3, 1, 2)", 3},
        {"zebmath.DegreeToRadian(180)", 3.1415926292538643},
        {"zebmath.RadianToDegree(zebmath.PI)", 180},
        {"zebmath.Atan2(1, 0)", static_cast<double>(static_cast<float>(M_PI / 2))},
        {"zebmath.Mod(-7, 3)", -1},
        {"zebmath.Pow(2, 10)", 1024},
        {"zebmath.Floor(-1.5)", -2},
        {"zebmath.Absf(-2.25)", 2.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Number(c.expression), c.value) << c.expression;
    EXPECT_NEAR(Number("zebmath.NormalizeRadian(3 * math.pi / 2)"), -M_PI / 2, 1e-6);
    EXPECT_NEAR(Number("zebmath.NormalizeRadian(-3 * math.pi / 2)"), M_PI / 2, 1e-6);
    EXPECT_DOUBLE_EQ(Number("zebmath.NormalizeRadian(zebmath.PI)"), -3.1415927410125732);
    for (int i = 0; i < 50; ++i)
    {
        const double r = Number("zebmath.FRnd()");
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
    }
    EXPECT_TRUE(Contains(Run("zebmath.Min()"), "bad argument #1"));
    EXPECT_TRUE(Contains(Run("zebmath.Atan2('a', 'b')"), "bad argument #2"));
    EXPECT_TRUE(std::isnan(Number("zebmath.Sqrt(-1)")));
}
