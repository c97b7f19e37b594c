// Printing programs are added under their subsystems folders.
