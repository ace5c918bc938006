// app layer
