import QtQuick

// Height classes of AuBottomSheet: BottomSheetSize.Small ... BottomSheetSize.Custom.
QtObject {
    enum Size { Small, Medium, MidLarge, Large, Custom }
}
