// The program's own texts as the tests expect them, in UTF-8 (convert with
// toShiftJis or compare with fromShiftJis output), written out here rather
// than taken from the program so that a changed byte there shows. Also the
// one small synthetic record that most end-to-end tests search for.
#ifndef FILTERCALC_TESTS_SUPPORT_EXPECTED_TEXT_H_
#define FILTERCALC_TESTS_SUPPORT_EXPECTED_TEXT_H_

namespace testing_support {

inline constexpr char kKindPrompt[] =
    "\n Kind of Filter       1)LPF    2)HPF    3)BPF    4)BRF       ";
inline constexpr char kImpedancePrompt[] =
    "\n Impedance                                              ohm  ";
inline constexpr char kRipplePrompt[] =
    "\n Inside Ripple        1)0.05dB  2)0.1dB  3)0.5dB  4)1.0dB    ";
inline constexpr char kAttenuationPrompt[] =
    "\n Guarantee Attenuation                                   dB  ";
inline constexpr char kCutoutPrompt[] =
    "\n Cutout Frequency                                       MHz  ";
inline constexpr char kBottomPrompt[] =
    "\n Bottom Frequency                                       MHz  ";
inline constexpr char kBottomMinusLPrompt[] =
    "\n Bottom Frequency -L                                    MHz  ";
inline constexpr char kCutoutPlusUPrompt[] =
    "\n Cutout Frequency +U                                    MHz  ";

inline constexpr char kLowerLimit[] =
    "特性の傾斜(k)が下限範囲外です。(k)を増加した数値を再入力して下さい。";
inline constexpr char kUpperLimit[] =
    "特性の傾斜(k)が上限範囲外です。(k)を減少した数値を再入力して下さい。\n\n\n\n";
inline constexpr char kWaiting[] = "\nしばらくお待ち下さい。　計算中です。!\n\n\n\n";
inline constexpr char kMissing[] = "ﾃﾞｰﾀﾌｧｲﾙが見つかりません。--- FLDA.C \n";
inline constexpr char kDamaged[] = "ﾃﾞｰﾀﾌｧｲﾙが壊れています。--- FLDA.C \n";
inline constexpr char kEndOfInput[] = "filtercalc: end of input before all answers were given\n";

// A synthetic record, a fixture only: the calculator reads it as a 0.1 dB
// design of order 5 (attenuation 40.3 dB, k 0.83) and selects it in the
// typical run (50 ohm, 40 dB, 10 MHz cutout and 12 MHz bottom), but its
// thirteen values are made-up round numbers, the positions beyond order 5
// included, that describe no working ladder. No such design is in the
// shipped table, and filtercalc-table --check rejects the record.
inline constexpr char kTypicalRecord[] =
    "0.1 40.3 5 0.83 1.1 0.2 1.3 1.9 1.5 0.3 1.4 1.6 1.7 1.8 1.9 1.95 2.1\n";

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_EXPECTED_TEXT_H_
