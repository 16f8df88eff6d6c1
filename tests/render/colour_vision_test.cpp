// The players' colours as people with the common colour vision deficiencies see them: each
// bank's brightest and dimmest shades are simulated for protanopia, deuteranopia and tritanopia
// (Machado, Oliveira and Fernandes 2009, full severity) and compared in CIEDE2000. The distinct
// pair must stay far apart under all three; the classic red and green must not, which is the
// reason the distinct pair exists (and shows that the check can fail).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "render/palette.h"

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

struct Deficiency {
  const char* Name;
  Matrix Simulation;  // linear RGB to the linear RGB that gives the same impression
};

// Machado et al.'s matrices for severity 1.0 (dichromacy), on linear sRGB.
constexpr Deficiency Deficiencies[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// How far apart the two players' shades must stay, in CIEDE2000 units. 1 is a just-noticeable
// difference between large patches side by side; the balls are small (6 to 24 pixels across),
// moving, and seen among others, where a difference has to be several times larger to be noticed
// at all, and telling two players apart at a glance asks for more again. 20 is well past that,
// and it is where the classic pair falls short: under deuteranopia its dim shades are 7 apart and
// its bright ones 16, the trails that such players report they cannot tell apart.
constexpr double FarApart = 20.0;

// The 6-bit DAC value widened to 8 bits with exact rounding, as the window shows it.
double Widened(uint8_t level) { return std::floor((level * 255.0 + 31.0) / 63.0); }

double Linear(double srgb_8bit) {
  const double c = srgb_8bit / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* (D65 white) of a linear sRGB colour, each part clamped to 0..1 first (a simulated
// colour can fall just outside the display's range).
Vector Lab(Vector rgb) {
  for (double& c : rgb) c = std::clamp(c, 0.0, 1.0);
  const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  const auto f = [](double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
  };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Degrees(double radians) { return radians * 180.0 / M_PI; }
double Radians(double degrees) { return degrees * M_PI / 180.0; }

// CIEDE2000 (CIE 142-2001) with kL = kC = kH = 1, as Sharma, Wu and Dalal (2005) give it.
double Ciede2000(const Vector& lab1, const Vector& lab2) {
  const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
  const double c_mean7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(c_mean7 / (c_mean7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * lab1[1], a2 = (1 + g) * lab2[1];
  const double cp1 = std::hypot(a1, lab1[2]), cp2 = std::hypot(a2, lab2[2]);
  const auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
  const double delta_l = lab2[0] - lab1[0];
  const double delta_c = cp2 - cp1;
  double delta_h = 0;
  if (cp1 * cp2 != 0) {
    delta_h = h2 - h1;
    if (delta_h > 180) delta_h -= 360;
    if (delta_h < -180) delta_h += 360;
  }
  const double delta_big_h = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(delta_h / 2));
  const double l_mean = (lab1[0] + lab2[0]) / 2;
  const double cp_mean = (cp1 + cp2) / 2;
  double h_mean = h1 + h2;
  if (cp1 * cp2 != 0) {
    h_mean = (h1 + h2) / 2;
    if (std::abs(h1 - h2) > 180) h_mean += h_mean < 180 ? 180 : -180;
  }
  const double t = 1 - 0.17 * std::cos(Radians(h_mean - 30)) + 0.24 * std::cos(Radians(2 * h_mean)) +
                   0.32 * std::cos(Radians(3 * h_mean + 6)) - 0.20 * std::cos(Radians(4 * h_mean - 63));
  const double delta_theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
  const double cp_mean7 = std::pow(cp_mean, 7);
  const double r_c = 2 * std::sqrt(cp_mean7 / (cp_mean7 + std::pow(25.0, 7)));
  const double s_l = 1 + 0.015 * std::pow(l_mean - 50, 2) / std::sqrt(20 + std::pow(l_mean - 50, 2));
  const double s_c = 1 + 0.045 * cp_mean;
  const double s_h = 1 + 0.015 * cp_mean * t;
  const double r_t = -std::sin(Radians(2 * delta_theta)) * r_c;
  const double l = delta_l / s_l, c = delta_c / s_c, h = delta_big_h / s_h;
  return std::sqrt(l * l + c * c + h * h + r_t * c * h);
}

// Lab of palette entry index as a person with the deficiency sees it.
Vector SeenAs(uint8_t index, const Matrix& simulation) {
  const Vector rgb{Linear(Widened(Palette[index][0])), Linear(Widened(Palette[index][1])),
                   Linear(Widened(Palette[index][2]))};
  Vector seen{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) seen[row] += simulation[row][col] * rgb[col];
  return Lab(seen);
}

// The palette entries of the shades compared: each bank's brightest (bright, step 0) and
// dimmest (dim, step 7). Player 1's bank starts at 32, player 2's at 48.
struct ShadePair {
  const char* Name;
  uint8_t Player1, Player2;
};
constexpr ShadePair ComparedShades[] = {{"brightest", 32, 48}, {"dimmest", 47, 63}};

// The smallest simulated difference between the players' compared shades for the deficiency.
double SmallestDifference(PlayerColours colours, const Deficiency& deficiency) {
  SetPlayerColours(colours);
  SetBankPaletteEntries();
  double smallest = 1e9;
  for (const ShadePair& pair : ComparedShades)
    smallest = std::min(smallest, Ciede2000(SeenAs(pair.Player1, deficiency.Simulation),
                                            SeenAs(pair.Player2, deficiency.Simulation)));
  return smallest;
}

class ColourVision : public ::testing::Test {
 protected:
  void TearDown() override { ResetPalette(); }
};

TEST_F(ColourVision, TheDistinctPlayersStayFarApartForEveryCommonDeficiency) {
  for (const Deficiency& deficiency : Deficiencies) {
    SCOPED_TRACE(deficiency.Name);
    EXPECT_GE(SmallestDifference(PlayerColours::Distinct, deficiency), FarApart);
  }
}

TEST_F(ColourVision, TheClassicRedAndGreenDoNot) {
  int close = 0;
  for (const Deficiency& deficiency : Deficiencies)
    if (SmallestDifference(PlayerColours::Classic, deficiency) < FarApart) ++close;
  EXPECT_GE(close, 1);
  const Deficiency& deuteranopia = Deficiencies[1];
  EXPECT_LT(SmallestDifference(PlayerColours::Classic, deuteranopia), FarApart);
}

TEST_F(ColourVision, OnlyThePlayersBanksChange) {
  SetPlayerColours(PlayerColours::Classic);
  FillPalette();
  SetBasePaletteEntries();
  SetBankPaletteEntries();
  uint8_t classic[256][3];
  std::copy(&Palette[0][0], &Palette[0][0] + sizeof classic, &classic[0][0]);
  SetPlayerColours(PlayerColours::Distinct);
  SetBankPaletteEntries();
  for (int i = 0; i < 256; ++i) {
    if (i >= 32 && i < 64) continue;  // the players' banks
    SCOPED_TRACE(i);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Palette[i][c], classic[i][c]);
  }
  // The same shading rule: bright shades darken by 2 a step, dim ones by 1, from step 0.
  for (int player = 0; player < 2; ++player)
    for (int k = 1; k < 8; ++k)
      for (int c = 0; c < 3; ++c) {
        const int bright = 32 + 16 * player;
        EXPECT_EQ(Palette[bright + k][c], Palette[bright][c] - 2 * k);
        EXPECT_EQ(Palette[bright + 8 + k][c], Palette[bright + 8][c] - k);
      }
  // Orange and blue, as the help says: red over blue for player 1, blue over red for player 2.
  EXPECT_GT(Palette[32][0], Palette[32][2]);
  EXPECT_GT(Palette[48][2], Palette[48][0]);
}

// The colour difference itself, against Sharma, Wu and Dalal's published test pairs.
TEST(Ciede2000, MatchesThePublishedTestPairs) {
  const struct {
    Vector First, Second;
    double Difference;
  } cases[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
      {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
      {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
      {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Ciede2000(c.First, c.Second), c.Difference, 1e-4);
    EXPECT_NEAR(Ciede2000(c.Second, c.First), c.Difference, 1e-4);
  }
}

// The simulation keeps greys grey (each matrix's rows add up to 1) and takes a dichromat's
// confusion colours together: a red and a green of the same lightness look alike to a deuteranope.
TEST(ColourVisionSimulation, KeepsGreysAndMergesAConfusionPair) {
  for (const Deficiency& deficiency : Deficiencies) {
    SCOPED_TRACE(deficiency.Name);
    for (const Vector& row : deficiency.Simulation) EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-5);
  }
  const Matrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const auto seen = [](Vector rgb, const Matrix& m) {
    Vector out{};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) out[row] += m[row][col] * rgb[col];
    return Lab(out);
  };
  const Vector red{Linear(160), Linear(110), Linear(40)}, green{Linear(110), Linear(125), Linear(40)};
  EXPECT_GT(Ciede2000(seen(red, identity), seen(green, identity)), 10);
  EXPECT_LT(Ciede2000(seen(red, Deficiencies[1].Simulation), seen(green, Deficiencies[1].Simulation)), 5);
}

}  // namespace
