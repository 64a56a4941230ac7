#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Gui/VeskDialog.h"

class AlgorithmParameters;
class CheckList;
class IntegerOutput;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SiteControlData;
class SiteParameters;
class Timestamp;

// "Configure Traffic Data Message": the contents of a simulated outstation's traffic data
// message, seven values per location.
class TFormTrafficData : public VeskDialog {
    Q_OBJECT
public:
    // Values are kept for this many locations; the list offers no more.
    static constexpr int kMaxLocations = 16;
    static constexpr int kValuesPerLocation = 7;
    // Only the low 8 bits of each value travel, so the displays stop there.
    static constexpr int kMaxLocationValue = 255;
    static constexpr std::uint8_t kAllLanes = 15;

    explicit TFormTrafficData(QWidget* owner = nullptr);
    ~TFormTrafficData() override;

    // Prepares the dialog for an outstation; time is its simulated clock, configurationCrc the
    // check value of its extended status.
    void setValues(const Timestamp& time, std::uint16_t configurationCrc,
                   const SiteParameters& sites, const SiteControlData& control,
                   const AlgorithmParameters& algorithms);
    // The group byte and statistic selection of the traffic data algorithm, the CRC display,
    // the number of listed locations and the default box.
    void getValues(std::uint8_t& groupByte, std::uint8_t& selection,
                   std::uint16_t& configurationCrc, std::int32_t& locationCount,
                   bool& isDefault) const;
    // A listed location's site and lane and the low 8 bits of its seven stored values. For a
    // location that is not listed nothing is written and the result is false.
    bool getSiteValues(int location, std::int32_t& site, std::int32_t& lane, std::uint8_t& speed,
                       std::uint8_t& flow1, std::uint8_t& flow2, std::uint8_t& flow3,
                       std::uint8_t& flow4, std::uint8_t& headway, std::uint8_t& occupancy) const;

    void FormShow();
    void m_pComboBoxLocationChange();
    void m_pButtonApplyClick();
    void m_pButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Location {
        std::uint8_t site = 0;
        std::uint8_t lane = 0;
    };

    void clearLocations();
    // True when the traffic data algorithm has parameters at all.
    bool readAlgorithmParameters(const AlgorithmParameters& algorithms);
    // The number of locations listed; sets m_locationsLeftOut when there were more.
    int buildLocations(const SiteParameters& sites, const SiteControlData& control);
    void showLocation(int location);
    void storeLocation(int location);

    std::array<std::array<std::uint32_t, kValuesPerLocation>, kMaxLocations> m_records{};
    std::vector<Location> m_locations;
    bool m_locationsLeftOut = false;
    std::uint8_t m_selection = 0;
    std::uint8_t m_groupByte = 0;
    bool m_perLane = false;

    QTabWidget* m_pPageControlTrafficData = nullptr;
    IntegerOutput* m_piIntegerOutputConfCRC = nullptr;
    QLineEdit* m_pMaskEditTime = nullptr;
    CheckList* m_pCheckListBoxStatistics = nullptr;
    QCheckBox* m_pCheckBoxDefault = nullptr;
    QLabel* m_pLabelWarning = nullptr;
    QComboBox* m_pComboBoxLocation = nullptr;
    // Average speed, flows 1-4, headway, occupancy.
    std::array<IntegerOutput*, kValuesPerLocation> m_displays{};
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
    QPushButton* m_pButtonApply = nullptr;
    QPushButton* m_pButtonClose = nullptr;
};
