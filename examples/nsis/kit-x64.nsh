; The 64-bit kit's settings for lumaro-setup.nsi, which includes this file when it lies beside
; it: the DLL and the samples of this kit are 64-bit, so the installer must be too.
!ifndef TARGET
    !define TARGET amd64-unicode
!endif
