// The identification words of a meter decoded into the flags by which the configuration line
// and every archive file writer choose their items and columns, and into the row of the memory
// map (typeIndex); and the comparison of a record's stamp with a read mark.

#include "protocol/memory_map.h"
#include "reader/lorvenixive_data.h"
#include "reader/word_bits.h"

namespace {

// The stamp's bytes, most significant first, for the comparison with a mark: year, month, day,
// hour. The hour and the year trade places between the two stamp orders.
constexpr int kBaseOrderSignificance[4] = {3, 1, 0, 2};
constexpr int kSeries7OrderSignificance[4] = {2, 1, 0, 3};

uint8_t StampByte(uint32_t stamp, int index) { return static_cast<uint8_t>(stamp >> (8 * index)); }

}  // namespace

void LorvenixiveDataClass::DecodeDeviceFlags(unsigned identWord1) {
    W1Bit15 = W1Bit14 = W1Bit13 = SeriesG = DayRecordTotals = SeriesJ = W1Bit6 = false;
    HasIdentWord2 = ThreeSystemLayout = SeriesU = RegMode = SeriesL = SeriesF = false;
    SeriesF5 = SeriesG5 = TopByteIs34 = W2Bit4 = OnePartRecords = VolumeOnlyLayout = false;
    HasJournal = W2Bit29 = Series7 = MonthArchive = false;
    W1Mode = 0;
    Circuits7 = 0;

    W1Bit15 = Bit(identWord1, 15);
    W1Bit14 = Bit(identWord1, 14);
    W1Bit13 = Bit(identWord1, 13);
    SeriesG = Bit(identWord1, 12);
    DayRecordTotals = Bit(identWord1, 10);
    SeriesJ = Bit(identWord1, 8);
    W1Bit6 = Bit(identWord1, 6);
    HasIdentWord2 = Bit(identWord1, 3);
    W1Mode = static_cast<int>(identWord1 & 3u);

    if (HasIdentWord2) {
        DayRecordTotals = true;
        typeIndex = kTypeIndexSeriesJW;
    } else if (SeriesJ) {
        typeIndex = kTypeIndexSeriesJ;
    } else if (SeriesG) {
        typeIndex = kTypeIndexSeriesG;
    }
}

void LorvenixiveDataClass::DecodeExtendedFlags(unsigned identWord2, int identHighHalf) {
    Series7 = Bit(identWord2, 8);
    Circuits7 = static_cast<int>((identWord2 >> 9) & 7u);
    ThreeSystemLayout = Bit(identWord2, 1);
    SeriesL = Bit(identWord2, 0);
    SeriesF = Bit(identWord2, 2);
    SeriesF5 = Bit(identWord2, 6);
    SeriesG5 = Bit(identWord2, 7);
    VolumeOnlyLayout = Bit(identWord2, 16);
    HasJournal = Bit(identWord2, 31);
    SeriesU = Bit(identWord2, 3);
    W2Bit4 = Bit(identWord2, 4);
    OnePartRecords = Bit(identWord2, 5);
    W2Bit29 = Bit(identWord2, 29);
    MonthArchive = Bit(identWord2, 25);
    if (SeriesU) ThreeSystemLayout = true;

    const int topByte = identHighHalf >> 8;
    RegMode = topByte == 0x61 && ThreeSystemLayout;
    TopByteIs34 = topByte == 0x34 && SeriesF;

    // Later rules override earlier ones; a device any of them names is no plain J device.
    const auto select = [this](int row) {
        typeIndex = row;
        SeriesJ = false;
    };
    if (SeriesL) select(kTypeIndexSeriesL);
    if (SeriesF) select(kTypeIndexSeriesF);
    if (SeriesF5) {
        select(kTypeIndexSeriesF5);
        SeriesF = true;
    }
    if (SeriesG5) {
        select(kTypeIndexSeriesG5);
        SeriesF5 = SeriesF = true;
    }
    if (RegMode) select(kTypeIndexRegMode);
    if (SeriesU || W2Bit4) select(kTypeIndexSeriesU);
    if (VolumeOnlyLayout) select(kTypeIndexVolumeOnly);
}

int LorvenixiveDataClass::CompareArchiveDate(uint32_t mark, uint32_t stamp, bool series7) {
    if (mark == 0) return 1;
    const int* order = series7 ? kSeries7OrderSignificance : kBaseOrderSignificance;
    for (int i = 0; i < 4; ++i) {
        const int difference = CompareByte(StampByte(stamp, order[i]), StampByte(mark, order[i]));
        if (difference != 0) return difference;
    }
    return 0;
}

int LorvenixiveDataClass::CompareArchiveDate(uint32_t mark, uint32_t stamp) const {
    return CompareArchiveDate(mark, stamp, Series7);
}
