// FPolynomial: a polynomial as its list of float coefficients (coefficient i multiplies x^i),
// owned and copied deeply. The cell-pattern effect evaluates its profile curves with it.
#pragma once

#include <cstdint>
#include <memory>

class FPolynomial {
public:
    FPolynomial();
    FPolynomial(const FPolynomial& other);
    FPolynomial& operator=(const FPolynomial& other);
    ~FPolynomial();

    // Replaces the coefficients by a copy. 0; -4 for a negative count or missing coefficients
    // (nothing changes); -2 when memory runs out (the polynomial is then empty).
    int Set(int count, const float* coefficients);
    // Σ coef[i]·x^i with the powers formed by repeated multiplication in float; 0 when empty.
    float Evaluate(float x) const;
    void Free();

    int GetCount() const { return count; }
    const float* GetCoefficients() const { return coef.get(); }

private:
    int32_t count = 0;
    std::unique_ptr<float[]> coef;
};
