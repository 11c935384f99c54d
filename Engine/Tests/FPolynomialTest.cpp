/*
 * Exercises polynomial evaluation and coefficient storage. Make builds a polynomial from a vector,
 * and the tests compare Evaluate, GetCount and the codes from Set, where 0 means accepted and -4
 * refused. Results are compared exactly rather than within a tolerance, so a different order of
 * float operations can fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FPolynomial.h"

namespace {

FPolynomial Make(std::vector<float> coefficients)
{
    FPolynomial p;
    // EXPECT is used because the ASSERT macros only work in functions that return void.
    EXPECT_EQ(p.Set(static_cast<int>(coefficients.size()), coefficients.data()), 0);
    return p;
}

TEST(FPolynomialTest, EvaluatesLowestCoefficientFirst)
{
    const FPolynomial p = Make({0.0f, 2.0f, -1.0f});  // 2x - x²
    EXPECT_EQ(p.Evaluate(0.5f), 0.75f);
    EXPECT_EQ(p.Evaluate(1.0f), 1.0f);
    EXPECT_EQ(p.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(p.Evaluate(3.0f), -3.0f);
    EXPECT_EQ(Make({7.0f}).Evaluate(123.0f), 7.0f);
}

TEST(FPolynomialTest, PowersAreRepeatedFloatProducts)
{
    // x³ as (x·x)·x in float, not a library power, summed from coefficient 0 upwards.
    const float x = 1.1f;
    // volatile makes each step be stored as a float, so the compiler cannot fuse operations or
    // keep extra precision in the expected value.
    volatile float power = x * x;
    power = power * x;
    volatile float term = 0.5f * power;
    volatile float sum = 0.25f + term;
    EXPECT_EQ(Make({0.25f, 0.0f, 0.0f, 0.5f}).Evaluate(x), static_cast<float>(sum));
}

TEST(FPolynomialTest, EmptyEvaluatesToZero)
{
    FPolynomial p;
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.Evaluate(5.0f), 0.0f);
    EXPECT_EQ(p.Set(0, nullptr), 0);
    EXPECT_EQ(p.Evaluate(5.0f), 0.0f);

    FPolynomial q = Make({1.0f, 2.0f});
    q.Free();
    EXPECT_EQ(q.GetCount(), 0);
    EXPECT_EQ(q.GetCoefficients(), nullptr);
    EXPECT_EQ(q.Evaluate(5.0f), 0.0f);
}

TEST(FPolynomialTest, ZeroLeadingCoefficientsNeverGiveNaN)
{
    // The power overflows to infinity; zero coefficients must not multiply it.
    EXPECT_EQ(Make({3.0f, 0.0f, 0.0f}).Evaluate(1e30f), 3.0f);
    EXPECT_EQ(Make({0.0f, 0.0f, 0.0f, 0.0f}).Evaluate(1e30f), 0.0f);
    EXPECT_EQ(Make({0.0f, 1.0f, 0.0f}).Evaluate(-1e30f), -1e30f);
    EXPECT_EQ(Make({1.0f, 0.0f}).Evaluate(0.0f), 1.0f);
    // Infinity is an acceptable result for a non-zero coefficient; only NaN is not.
    EXPECT_FALSE(std::isnan(Make({0.0f, 0.0f, 1.0f}).Evaluate(1e30f)));
}

TEST(FPolynomialTest, BadArgumentsChangeNothing)
{
    FPolynomial p = Make({1.0f, 2.0f});
    const float some[] = {9.0f};
    EXPECT_EQ(p.Set(-1, some), -4);
    EXPECT_EQ(p.Set(3, nullptr), -4);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.Evaluate(1.0f), 3.0f);
}

TEST(FPolynomialTest, SetAndCopiesOwnTheirCoefficients)
{
    float source[] = {1.0f, 1.0f};
    FPolynomial p;
    ASSERT_EQ(p.Set(2, source), 0);
    // With its own copy the polynomial still gives 1 + 1 * 2 = 3; a shared array would give 201.
    source[1] = 100.0f;
    EXPECT_EQ(p.Evaluate(2.0f), 3.0f);

    FPolynomial copy(p);
    // Starts longer than p, so the assignment must also shrink the count from 3 to 2.
    FPolynomial assigned = Make({5.0f, 5.0f, 5.0f});
    assigned = p;
    const float other[] = {0.0f, 0.0f, 1.0f};
    // p is now x², worth 4 at x = 2, so a copy sharing its storage would no longer give 3.
    ASSERT_EQ(p.Set(3, other), 0);
    EXPECT_EQ(copy.Evaluate(2.0f), 3.0f);
    EXPECT_EQ(assigned.GetCount(), 2);
    EXPECT_EQ(assigned.Evaluate(2.0f), 3.0f);
    EXPECT_NE(copy.GetCoefficients(), p.GetCoefficients());

    const FPolynomial& self = assigned;
    // An assignment that freed its target before copying would lose the coefficients here.
    assigned = self;
    EXPECT_EQ(assigned.Evaluate(2.0f), 3.0f);

    assigned = FPolynomial();
    EXPECT_EQ(assigned.GetCount(), 0);
    EXPECT_EQ(assigned.Evaluate(2.0f), 0.0f);
}

}  // namespace
