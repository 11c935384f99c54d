#include "FPolynomial.h"

#include <algorithm>
#include <new>

FPolynomial::FPolynomial() = default;

FPolynomial::FPolynomial(const FPolynomial& other) { *this = other; }

FPolynomial& FPolynomial::operator=(const FPolynomial& other)
{
    if (this == &other) return *this;
    // Without memory for the copy the polynomial is left empty rather than half copied.
    Free();
    if (other.count > 0 && other.coef) Set(other.count, other.coef.get());
    return *this;
}

FPolynomial::~FPolynomial() = default;

int FPolynomial::Set(int newCount, const float* coefficients)
{
    if (newCount < 0 || (newCount > 0 && !coefficients)) return -4;
    Free();
    if (newCount == 0) return 0;
    coef.reset(new (std::nothrow) float[static_cast<size_t>(newCount)]);
    if (!coef) return -2;
    std::copy(coefficients, coefficients + newCount, coef.get());
    count = newCount;
    return 0;
}

float FPolynomial::Evaluate(float x) const
{
    float sum = 0.0f;
    float power = 1.0f;
    for (int i = 0; i < count; ++i) {
        // A zero coefficient adds nothing; skipping it keeps a power that has overflowed to
        // infinity from turning the sum into NaN (0 × inf) behind zero leading coefficients.
        if (coef[i] != 0.0f) sum += coef[i] * power;
        power *= x;
    }
    return sum;
}

void FPolynomial::Free()
{
    coef.reset();
    count = 0;
}
