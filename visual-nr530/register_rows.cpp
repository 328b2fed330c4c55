/*
 * Holds the fixed table of the converter's 25 registers that the register pages build their rows
 * from, and hands it out as a read-only span. Each row ties together several things: a page, the
 * kind of control and its object name, the caption, and the '|'-separated items of a radio group
 * or list. It also gives the object names of the read and write buttons, the device library's read
 * and write export names for that register, and the message for a typed number that is too large.
 * The table is constexpr with static storage, so the span and every string pointer in it stay
 * valid for the whole program.
 */
#include "visual-nr530/register_rows.h"

#include <array>

#include "interfaces/nr530_device.h"
#include "visual-nr530/page_catalog.h"

namespace varkell::nr530_visual {

namespace {

namespace api = device_api::nr530;
using enum ValueControl;

// Shared by the RS-232 and RS-485 speed groups. A radio row's value is the item index, so index 12
// picks the thirteenth and last item here. Inserting or reordering items would change which index
// a speed is written as.
constexpr const char* kSpeeds = "300|600|1200|2400|4800|9600|14400|19200|28800|38400|57600|76800|115200";
// Only the position of an item matters for the register value; the text, spaces included, is just
// what the list shows.
constexpr const char* kDataBits = "4 |5 |6 |7 |8";
constexpr const char* kParity = "Выключен |Нечет|Чет";
constexpr const char* kStopBits = "1|1.5|2";
constexpr const char* kTranslation = "Выключена|Включена";
constexpr const char* kEncryption = "Не шифровать|Шифровать";
// Shared by both network-address rows; the plug-in test expects exactly this text when 256 is
// written to Edit16.
constexpr const char* kAddressLimit = "Сетевой адрес не должен быть больше 255!";

// Pastes the register's name onto kRead and kWrite to pick the api descriptors and keeps only
// their .name, so each row names its register once. A row whose register lacks either descriptor
// fails to compile.
#define NR530_ROW(page, control, controlName, caption, items, read, write, Register, limit) \
    RegisterRow { page, control, controlName, caption, items, read, write, api::kRead##Register.name, \
                  api::kWrite##Register.name, limit }

// The limit message is null for every row except the two network addresses and the time-out. The
// items are null for every Number and Text row.
constexpr std::array kRows{
    NR530_ROW(kAddressesPage, Number, "Edit16", "Сетевой адрес объекта", nullptr, "Button6", "WriteButton1",
              NetworkAdres, kAddressLimit),
    NR530_ROW(kAddressesPage, Number, "Edit23", "Сетевой адрес устройства", nullptr, "Button10", "WriteButton5",
              NetworkAdresDevice, kAddressLimit),
    NR530_ROW(kAddressesPage, Text, "Edit22", "Идентификатор устройства", nullptr, "Button9", "WriteButton4",
              IdentificatorDevice, nullptr),
    NR530_ROW(kAddressesPage, Text, "Edit21", "Идентификатор объекта", nullptr, "Button3", "WriteButton2",
              IdentificatorObject, nullptr),
    NR530_ROW(kPasswordPage, Number, "Edit17", "Тайм-аут", nullptr, "Button14", "WriteButton7", TimeOut,
              "Тайм-аут не должен быть больше 255!"),
    NR530_ROW(kRs232Page, Radio, "RadioGroup3", " Подключенное устройство ", "Компьютер|HAYES-модем", "Button7",
              "WriteButton11", ConnectedDevice, nullptr),
    NR530_ROW(kRs232Page, Radio, "RadioGroup4", " Скорость ", kSpeeds, "Button61", "WriteButton12", RS232Baud,
              nullptr),
    NR530_ROW(kRs232Page, List, "ComboBox1", " Количество бит данных ", kDataBits, "Button46", "WriteButton13",
              RS232DataBits, nullptr),
    NR530_ROW(kRs232Page, List, "ComboBox2", " Контроль четности ", kParity, "Button73", "WriteButton14",
              RS232Parity, nullptr),
    NR530_ROW(kRs232Page, List, "ComboBox9", " Число стоп-бит ", kStopBits, "Button75", "WriteButton15",
              RS232StopBits, nullptr),
    NR530_ROW(kRs232Page, Radio, "RadioGroup5", " Трансляция в RS-485 ", kTranslation, "Button79",
              "WriteButton16", RS232TRANSRS485, nullptr),
    NR530_ROW(kRs232Page, Radio, "RadioGroup6", " Трансляция в CAN ", kTranslation, "Button77", "WriteButton17",
              RS232TRANSCAN, nullptr),
    NR530_ROW(kRs485Page, Radio, "RadioGroup1", " Скорость ", kSpeeds, "Button8", "WriteButton18", RS485Baud,
              nullptr),
    NR530_ROW(kRs485Page, List, "ComboBox10", " Количество бит данных ", kDataBits, "Button84", "WriteButton19",
              RS485DataBits, nullptr),
    NR530_ROW(kRs485Page, List, "ComboBox11", " Контроль четности ", kParity, "Button86", "WriteButton20",
              RS485Parity, nullptr),
    NR530_ROW(kRs485Page, List, "ComboBox17", " Число стоп-бит ", kStopBits, "Button88", "WriteButton21",
              RS485StopBits, nullptr),
    NR530_ROW(kRs485Page, Radio, "RadioGroup9", " Трансляция в RS-232 ", kTranslation, "Button92",
              "WriteButton22", RS485TransRS232, nullptr),
    NR530_ROW(kRs485Page, Radio, "RadioGroup10", " Трансляция в CAN ", kTranslation, "Button90", "WriteButton23",
              RS485TransCan, nullptr),
    NR530_ROW(kCanPage, Radio, "RadioGroup7", " Скорость ", "31250|62500|125000", "Button13", "WriteButton24",
              CanBaud, nullptr),
    NR530_ROW(kCanPage, Radio, "RadioGroup11", " Трансляция в RS-232 ", kTranslation, "Button97",
              "WriteButton25", CanTransRS232, nullptr),
    NR530_ROW(kCanPage, Radio, "RadioGroup12", " Трансляция в RS-485", kTranslation, "Button95", "WriteButton26",
              CanTransRS485, nullptr),
    NR530_ROW(kEncryptionPage, Text, "Edit1", " Ключ шифра DES ", nullptr, "Button5", "WriteButton27",
              EncDesKey, nullptr),
    NR530_ROW(kEncryptionPage, Radio, "RadioGroup13", " Шифровать RS-232 ", kEncryption, "Button19",
              "WriteButton30", EncRS232, nullptr),
    NR530_ROW(kEncryptionPage, Radio, "RadioGroup14", " Шифровать RS-485 ", kEncryption, "Button17",
              "WriteButton29", EncRS485, nullptr),
    NR530_ROW(kEncryptionPage, Radio, "RadioGroup15", " Шифровать CAN ", kEncryption, "Button15",
              "WriteButton28", EncCan, nullptr),
};

#undef NR530_ROW

// Guards the row count at compile time. The plug-in tests count 26 write buttons: these 25 rows
// plus the new-password button.
static_assert(kRows.size() == 25);

}  // namespace

// The span views the static array, so a caller may keep it as long as it likes.
std::span<const RegisterRow> registerRows() { return kRows; }

}  // namespace varkell::nr530_visual
